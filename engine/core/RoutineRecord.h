#pragma once
#include <coroutine>
#include <functional>

#include "engine/core/Routine.h"

namespace engine {

// The scheduler's state of one started routine (the outermost coroutine and the innermost
// nested one that is currently waiting).
struct RoutineRecord {
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    Routine::Handle top;
    Routine::Handle current;
    detail::WaitKind kind = detail::WaitKind::None;
    double until = 0;
    long long notBeforeFrame = 0;
    long long notBeforeStep = 0;
    std::function<bool()> predicate;
    uint64_t waitFor = 0;
    bool running = false;
    bool stopRequested = false;
    bool failed = false;
    bool dead = false;
};

}  // namespace engine
