#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

// The calendar clock and the local time zone. Everything that needs "now" as a date (saved
// date-times, dated file names) asks here, so tests set both and never read the system clock.
class WallClock {
public:
    // Now in DateTime ticks: 100 ns units since 0001-01-01T00:00:00 UTC.
    static int64_t UtcNowTicks();
    // Local time minus UTC, in minutes, at the given UTC instant (DateTime ticks).
    static int LocalOffsetMinutes(int64_t utcTicks);

    // Replaces the source of now; an empty function restores the system clock.
    static void SetNowSource(std::function<int64_t()> source);
    // A fixed local offset instead of the system's time-zone rules; nullopt restores them.
    static void SetFixedOffsetMinutes(std::optional<int> minutes);
};

}  // namespace engine
