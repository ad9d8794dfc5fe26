#pragma once
#include <functional>

namespace engine {

// The objects that outlive a World (the per-process profile objects made on first use, the
// simulated device, the clock source, the log) each register here how they go back to the state
// a fresh process starts in. Tests run every reset between cases so nothing one test changed is
// seen by the next; the game never runs them.
class ProcessState {
public:
    // Adds a reset, run by Reset in the order added. Returns true, so a source file can register
    // with a namespace-scope constant.
    static bool OnReset(std::function<void()> reset);
    // Runs every registered reset, then clears the log (a reset may have logged).
    static void Reset();
};

}  // namespace engine
