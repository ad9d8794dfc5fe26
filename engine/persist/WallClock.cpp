#include "engine/persist/WallClock.h"

#include <chrono>
#include <ctime>

#include "engine/core/ProcessState.h"
#include "engine/persist/DateTime.h"

namespace engine {
namespace {

struct ClockState {
    std::function<int64_t()> now;
    std::optional<int> fixedOffset;
};

ClockState& State() {
    static ClockState state;
    return state;
}
// The system clock and zone again: a test's clock source may capture that test's locals.
[[maybe_unused]] const bool kResetsClock = ProcessState::OnReset([] { State() = {}; });

}  // namespace

int64_t WallClock::UtcNowTicks() {
    if (State().now) return State().now();
    using namespace std::chrono;
    auto sinceUnix = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::UnixEpochTicks + sinceUnix * 10;
}

int WallClock::LocalOffsetMinutes(int64_t utcTicks) {
    if (State().fixedOffset) return *State().fixedOffset;
    // localtime_r covers the whole DateTime range on 64-bit time_t.
    std::time_t seconds = static_cast<std::time_t>((utcTicks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

void WallClock::SetNowSource(std::function<int64_t()> source) { State().now = std::move(source); }

void WallClock::SetFixedOffsetMinutes(std::optional<int> minutes) { State().fixedOffset = minutes; }

}  // namespace engine
