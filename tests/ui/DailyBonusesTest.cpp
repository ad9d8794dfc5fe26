// Cool-downs, the another-day test, the first-game date and the daily bonus cycle on a set clock.
#include <gtest/gtest.h>

#include <optional>

#include "engine/persist/WallClock.h"
#include "framework/BaseProfile.h"
#include "framework/TimeManager.h"
#include "tests/ui/CalendarFixture.h"
#include "ui/DailyBonusesManager.h"

namespace {
using engine::DateTime;

// Sets the clock by local March 2025 dates at two hours ahead of UTC. Local midnight is then 22:00
// UTC, so a day test done in UTC gives different answers around it.
class DailyBonusesTest : public CalendarTest {
protected:
    DailyBonusesTest() : CalendarTest(120) {}  // local days are not UTC days
    // The parts must form a valid date, since the result is dereferenced unchecked. The fraction
    // is passed on to FromParts as it is.
    void SetLocal(int day, int hour, int minute = 0, int second = 0, int64_t fraction = 0) {
        SetClock(*DateTime::FromParts(2025, 3, day, hour, minute, second, fraction, engine::DateTimeKind::Local));
    }
    // The clock's ticks moved to the file time epoch, the form in which the cool-down and day
    // checks take their stamps.
    int64_t NowFileTime() const { return now_ - DateTime::FileTimeEpochTicks; }
};

TEST_F(DailyBonusesTest, CoolDownsAndCalendarDays) {
    constexpr int64_t s = TimeManager::TicksPerSecond;
    SetLocal(10, 12);
    EXPECT_TRUE(TimeManager::OnCoolDown(NowFileTime() - 59 * s, 60));
    // The end is exclusive: with exactly 60 of 60 seconds gone the cool-down is over.
    EXPECT_FALSE(TimeManager::OnCoolDown(NowFileTime() - 60 * s, 60));
    // The stamp is 60 - 30.9 = 29.1 s old, which leaves 30.9 s, reported as 30. Multiplying before
    // dividing keeps the tenths in integer arithmetic.
    EXPECT_EQ(TimeManager::RemainingCooldawn(NowFileTime() - 60 * s + 309 * s / 10, 60), 30);
    EXPECT_LT(TimeManager::RemainingCooldawn(NowFileTime() - 61 * s, 60), 0);

    // The two stamps are 21:59 and 22:01 UTC on the same UTC day, yet they fall on different local
    // days. Comparing UTC dates would take the first for today.
    SetLocal(9, 23, 59);
    const int64_t lateYesterday = NowFileTime();
    SetLocal(10, 0, 1);
    const int64_t earlyToday = NowFileTime();
    SetLocal(10, 0, 1, 30);
    EXPECT_TRUE(TimeManager::AnotherDay(lateYesterday));
    EXPECT_FALSE(TimeManager::AnotherDay(earlyToday));
}

TEST_F(DailyBonusesTest, TheFirstGameDateIsStoredOnceAndCountsWholeHours) {
    SetLocal(1, 8);
    EXPECT_EQ(TimeManager::GetHoursFromFirstGame(), 0);
    EXPECT_TRUE(BaseProfile::HasKey(TimeManager::FirstGameKey));
    SetLocal(2, 9, 59);
    // From 8:00 to 9:59 the next day is 25 h 59 min, and the part hour is dropped. Storing the
    // date anew on this call would give 0.
    EXPECT_EQ(TimeManager::GetHoursFromFirstGame(), 25);
    SetLocal(3, 9);
    EXPECT_EQ(TimeManager::GetDateOfTheFirstGame(), BaseProfile::ResolveValue<DateTime>(TimeManager::FirstGameKey, DateTime{}));
}

TEST_F(DailyBonusesTest, OneBonusPerDayInACycle) {
    auto make = [] {
        auto* m = engine::GameObject::Create("Bonuses")->AddComponent<DailyBonusesManager>();
        // Each entry starts with its money and then its gems.
        m->Bonuses = {{100, 0, nullptr}, {0, 5, nullptr}, {300, 7, nullptr}};
        m->Init();
        return m;
    };
    // Stored before Init, so the cycle starts at the last entry: it pays 300 money and 7 gems, and
    // the index wraps to 0.
    BaseProfile::StoreValue<int32_t>(2, DailyBonusesManager::IndexKey);
    SetLocal(5, 23, 30);
    DailyBonusesManager* bonuses = make();
    ASSERT_TRUE(bonuses->SomeBonusAvailable());
    EXPECT_TRUE(bonuses->ProceedCurrentBonus());
    EXPECT_EQ(PlayerInfoManager::Money(), 300);
    EXPECT_EQ(PlayerInfoManager::Gems(), 7);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(BaseProfile::ResolveValue<int32_t>(DailyBonusesManager::IndexKey, -1), 0);
    // A second press the same day pays nothing, in this game or the next.
    EXPECT_FALSE(bonuses->ProceedCurrentBonus());
    SetLocal(5, 23, 59);
    EXPECT_FALSE(make()->ProceedCurrentBonus());
    EXPECT_EQ(PlayerInfoManager::Money(), 300);
    // Past local midnight the cycle goes on at its start.
    SetLocal(6, 0, 5);
    // Only 35 minutes after the first payment, and still the same UTC day: the local date decides,
    // not 24 hours passed. Entry 0 adds 100 to the 300 and the index moves to 1.
    bonuses = make();
    EXPECT_TRUE(bonuses->ProceedCurrentBonus());
    EXPECT_EQ(PlayerInfoManager::Money(), 400);
    EXPECT_EQ(bonuses->currentBonusIndex, 1);
}

}  // namespace
