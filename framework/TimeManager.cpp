/*
 * Cool-downs compare UTC file-time ticks, while the day methods first cut a stamp to local
 * midnight. The first-game date goes through a process-wide cache in front of BaseProfile. The
 * hour count starts from that date, so asking for it can be what stores the date.
 */
#include "framework/TimeManager.h"

#include <optional>

#include "engine/core/ProcessState.h"
#include "engine/persist/WallClock.h"
#include "framework/BaseProfile.h"

namespace {
using engine::DateTime;

std::optional<DateTime>& CachedFirstGame() {
    static std::optional<DateTime> cached;
    // The static initialiser registers the reset hook once, on the first call, so a process-state
    // reset empties the cache and the next query goes back to the profile.
    static const bool reset = (engine::ProcessState::OnReset([] { cached.reset(); }), true);
    (void)reset;
    return cached;
}

DateTime LocalDateOf(int64_t fileTime) {
    const DateTime local = DateTime{fileTime + DateTime::FileTimeEpochTicks, engine::DateTimeKind::Utc}.ToLocalTime();
    // Dropping the remainder of a day's ticks leaves local midnight, so 23:59 and 00:01 two
    // minutes later fall on different days.
    return {local.ticks - local.ticks % DateTime::TicksPerDay, engine::DateTimeKind::Local};
}
}  // namespace

int64_t TimeManager::NowFileTime() { return engine::WallClock::UtcNowTicks() - DateTime::FileTimeEpochTicks; }

bool TimeManager::OnCoolDown(int64_t cdStartTime, int64_t cooldownSeconds) {
    return NowFileTime() < cdStartTime + cooldownSeconds * TicksPerSecond;
}

int TimeManager::RemainingCooldawn(int64_t cdStartTime, int64_t cooldownSeconds) {
    // With 1.5 s left this gives 1; with 0.5 s left it gives 0 while OnCoolDown is still true.
    return static_cast<int>((cdStartTime + cooldownSeconds * TicksPerSecond - NowFileTime()) / TicksPerSecond);
}

bool TimeManager::AnotherDay(int64_t cdStartTime) { return LocalDateOf(NowFileTime()).ticks > LocalDateOf(cdStartTime).ticks; }

int64_t TimeManager::TodayFileTime() { return LocalDateOf(NowFileTime()).ToFileTimeUtc(); }

DateTime TimeManager::LoadDateOfTheFirstGame() {
    if (!BaseProfile::HasKey(FirstGameKey)) return DateTime::Now();
    return BaseProfile::ResolveValue<DateTime>(FirstGameKey, DateTime::Now());
}

void TimeManager::SaveDateOfTheFirstGame(DateTime date) { BaseProfile::StoreValue(date, FirstGameKey); }

DateTime TimeManager::GetDateOfTheFirstGame() {
    std::optional<DateTime>& cached = CachedFirstGame();
    if (cached) return *cached;
    if (BaseProfile::HasKey(FirstGameKey)) {
        cached = LoadDateOfTheFirstGame();
    } else {
        cached = DateTime::Now();
        SaveDateOfTheFirstGame(*cached);
    }
    return *cached;
}

int TimeManager::GetHoursFromFirstGame() {
    const int64_t first = GetDateOfTheFirstGame().ToUniversalTime().ticks;
    return static_cast<int>((engine::WallClock::UtcNowTicks() - first) / (DateTime::TicksPerSecond * 3600));
}
