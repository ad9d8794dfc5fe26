/*
 * Collects reset callbacks in a process-wide list and replays them in order.
 */
#include "engine/core/ProcessState.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Made on first call, so registrations during static initialisation find it ready.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool ProcessState::OnReset(std::function<void()> reset) {
    if (reset) Resets().push_back(std::move(reset));
    return true;
}

void ProcessState::Reset() {
    for (const auto& reset : Resets()) reset();
    Log::Clear();
}

}  // namespace engine
