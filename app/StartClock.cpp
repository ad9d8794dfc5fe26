#include "app/StartClock.h"

#include <chrono>

namespace app {

// The steady clock is CLOCK_MONOTONIC here, the clock a caller outside the process reads too.
double MonotonicSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

namespace {
double startSeconds = 0;
// The highest priority a program may use: before the static objects of every other file.
__attribute__((constructor(101))) void MarkStart() { startSeconds = MonotonicSeconds(); }
}  // namespace

double StartSeconds() { return startSeconds; }

}  // namespace app
