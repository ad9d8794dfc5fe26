/*
 * Measures seconds from the steady clock's reading at construction, so Now() starts near zero and
 * never runs backwards.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace engine {
namespace {
double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SteadyClock::SteadyClock() : start_(SteadyNow()) {}
double SteadyClock::Now() const { return SteadyNow() - start_; }

}  // namespace engine
