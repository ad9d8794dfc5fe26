// The login calendar over simulated days on a set wall clock, with the game scene's own panel.
#include <gtest/gtest.h>

#include <optional>

#include "common/Services.h"
#include "content/DailyCalendar.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/persist/WallClock.h"
#include "missions/DailyReward.h"
#include "tests/support/ServiceFakes.h"
#include "tests/ui/CalendarFixture.h"

namespace {
using engine::DateTime;

DateTime At(int day, int hour, int minute = 0) {
    return *DateTime::FromParts(2025, 1, 1 + day, hour, minute, 0, 0, engine::DateTimeKind::Local);
}

class DailyRewardTest : public CalendarTest {
protected:
    // Starts the game with the calendar (its first frame runs Start); Quit ends it.
    DailyReward& Launch() {
        hud_ = engine::GameObject::Create("HUD");
        content::BuildDailyCalendar(*hud_);
        Frames(1);
        return *hud_->GetComponent<DailyReward>();
    }
    void Quit() {
        engine::DestroyImmediate(hud_);
        hud_ = nullptr;
    }
    bool DialogShown() const { return hud_->GetComponent<DailyReward>()->DailyRewardDilog.Get()->ActiveSelf(); }

    engine::GameObject* hud_ = nullptr;
};

TEST(DailyRewardDecide, WholeDaysBetweenClaimsChooseTheOffer) {
    struct Case {
        const char* name;
        bool firstOpen;
        std::optional<DateTime> last;
        DateTime now;
        int streak;
        DailyReward::Offer want;
    };
    const Case cases[] = {
        {"first open", true, std::nullopt, At(0, 10), 0, {true, 0, false}},
        {"a day less a minute: claimed", false, At(0, 20), At(1, 19, 59), 1, {false, 1, false}},
        {"a whole day: the next slot", false, At(0, 20), At(1, 20), 1, {true, 1, false}},
        {"49 hours: the streak restarts", false, At(0, 20), At(2, 21), 3, {true, 0, true}},
        {"after the seventh day: day 1 again", false, At(0, 20), At(1, 20), 7, {true, 0, true}},
        {"sixth claimed: the seventh is on offer", false, At(0, 20), At(1, 20), 6, {true, 6, false}},
        {"clock set back over a day", false, At(5, 20), At(4, 10), 2, {true, 2, false}},
        {"no date stored: day 1", false, std::nullopt, At(3, 10), 4, {true, 0, true}},
    };
    for (const Case& c : cases) {
        const DailyReward::Offer got = DailyReward::Decide(c.firstOpen, c.last, c.now, c.streak, 7);
        EXPECT_EQ(got.dialog, c.want.dialog) << c.name;
        if (c.want.dialog) {
            EXPECT_EQ(got.slot, c.want.slot) << c.name;
        }
        EXPECT_EQ(got.restartStreak, c.want.restartStreak) << c.name;
    }
}

TEST_F(DailyRewardTest, EightDaysWithAQuickQuitASkippedDayAndTheClockSetBack) {
    auto& ads = testing_support::JoinFake<testing_support::RewardedFake>(Services::Current().rewarded);
    ads.videoReady = true;

    // Day 1, first launch: claimed by itself after a second; the player quits before 2.5 s.
    SetClock(At(0, 10));
    DailyReward* calendar = &Launch();
    EXPECT_TRUE(DialogShown());
    Seconds(1.2f);
    EXPECT_EQ(PlayerInfoManager::Money(), 500);
    Quit();
    // The same day again: nothing on offer, nothing paid a second time.
    SetClock(At(0, 18));
    calendar = &Launch();
    EXPECT_FALSE(calendar->Offering());
    EXPECT_FALSE(DialogShown());
    Seconds(3);
    EXPECT_EQ(PlayerInfoManager::Money(), 500);
    Quit();

    // Days 2 to 7 in a row; day 2 is doubled for a video, the seventh keeps the dialog open.
    const int coinsAfter[] = {500, 1500, 1500, 3500, 3500, 18500};
    const int gemsAfter[] = {10, 10, 20, 20, 40, 140};
    for (int day = 1; day <= 6; ++day) {
        SetClock(At(day, 10, day));
        calendar = &Launch();
        ASSERT_TRUE(calendar->Offering()) << day;
        EXPECT_EQ(calendar->dayCount, day);
        calendar->GetReward();
        calendar->GetReward();  // a second tap pays nothing
        Seconds(2.5f);
        if (day == 1) calendar->WatchVideoForDoubleReward();
        EXPECT_EQ(DialogShown(), day == 6) << day;
        EXPECT_EQ(PlayerInfoManager::Money(), coinsAfter[day - 1]) << day;
        EXPECT_EQ(PlayerInfoManager::Gems(), gemsAfter[day - 1]) << day;
        Quit();
    }
    EXPECT_EQ(ads.shown, std::vector<std::string>{"video Reward HitRevieve"});

    // Day 8: the week starts over at day 1.
    SetClock(At(7, 10, 7));
    calendar = &Launch();
    EXPECT_EQ(calendar->dayCount, 0);
    calendar->GetReward();
    Quit();
    EXPECT_EQ(PlayerInfoManager::Money(), 19000);

    // The clock set back less than a day offers nothing; more than a day counts as a day passed.
    SetClock(At(6, 12));
    EXPECT_FALSE(Launch().Offering());
    Quit();
    SetClock(At(6, 9));
    calendar = &Launch();
    EXPECT_EQ(calendar->dayCount, 1);
    calendar->GetReward();
    Quit();

    // A skipped day starts the streak over.
    SetClock(At(8, 10));
    calendar = &Launch();
    EXPECT_EQ(calendar->dayCount, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("continuesDaysPlaying"), 0);
}

}  // namespace
