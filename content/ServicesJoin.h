#pragma once
#include <memory>

#include "common/Services.h"

namespace content {

// Joins the adapter Impl into an empty slot; a slot already joined (a test's fake) keeps its own.
template <class I, class Impl>
void JoinOnce(ServiceSlot<I>& slot) {
    if (!slot.Joined()) slot.Join(std::make_unique<Impl>());
}

// Fills the World's table of services with the owners of each interface (docs/architecture.md,
// "The services table"). Every slot is joined here or named, with the class it waits for, in
// kOpenServices. Idempotent.
void JoinServices(Services& table);
// The current World's table.
void JoinServices();

// The slots left open on purpose until their owner exists, each with that owner.
struct OpenService {
    const char* slot;
    const char* waitsFor;
};
extern const OpenService kOpenServices[];
extern const int kOpenServiceCount;

}  // namespace content
