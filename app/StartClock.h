#pragma once

// The program's own start, read before any other initialisation of the executable runs (the
// dynamic loader's work before it is not counted), for the time to the first game frame.
namespace app {

// Seconds on the monotonic clock (CLOCK_MONOTONIC) now, and when the program started.
double MonotonicSeconds();
double StartSeconds();

}  // namespace app
