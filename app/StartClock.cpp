#include "app/StartClock.h"

#include <time.h>

namespace app {

double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {
double startSeconds = 0;
// The highest priority a program may use: before the static objects of every other file.
__attribute__((constructor(101))) void MarkStart() { startSeconds = MonotonicSeconds(); }
}  // namespace

double StartSeconds() { return startSeconds; }

}  // namespace app
