#pragma once
#include <cstdint>

#include "engine/persist/DateTime.h"

// Cool-downs, the another-day test and the hours since the player's first game, on the wall clock.
// Times are file times: 100 ns ticks since 1601-01-01 UTC.
class TimeManager {
public:
    static constexpr int64_t TicksPerSecond = engine::DateTime::TicksPerSecond;
    static constexpr const char* FirstGameKey = "RetentionDateOfTheFirstGame";

    static int64_t NowFileTime();
    static bool OnCoolDown(int64_t cdStartTime, int64_t cooldownSeconds);
    // Whole seconds left, truncated towards zero; negative once the cool-down is over.
    static int RemainingCooldawn(int64_t cdStartTime, int64_t cooldownSeconds);
    // Today's local date is later than the local date of the time stamp.
    static bool AnotherDay(int64_t cdStartTime);
    // Local midnight of today, as a file time.
    static int64_t TodayFileTime();

    // Stored the first time anything asks, then never changed; read once per process.
    static engine::DateTime GetDateOfTheFirstGame();
    static int GetHoursFromFirstGame();
    static void SaveDateOfTheFirstGame(engine::DateTime date);
    static engine::DateTime LoadDateOfTheFirstGame();
};
