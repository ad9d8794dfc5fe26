// The announced ad break during play and the daily reminder.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "services/AdBreak.h"
#include "tests/services/AdsTestSupport.h"
#include "tests/support/ServiceFakes.h"

namespace {

class AdBreakTest : public ads_test::AdsTest {
protected:
    // Call it after StartGame, which loads the scene that is searched here.
    Adbreak& Break() {
        Adbreak* found = engine::FindObjectOfType<Adbreak>();
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // The interstitials the breaks ask for.
    int Requests() {
        // The fake joins on the first call. Take a reading before the action under test, as the
        // tests below do, and compare differences instead of totals.
        if (!ads_) ads_ = &testing_support::JoinFake<testing_support::InterstitialFake>(Services::Current().interstitials);
        int n = 0;
        for (const std::string& shown : ads_->shown) n += shown == "AdBreak Inters Ad";
        return n;
    }
    testing_support::InterstitialFake* ads_ = nullptr;
    // When each countdown began, in seconds after the game scene started, over `seconds`.
    std::vector<int> CountdownStarts(Adbreak& b, int seconds) {
        std::vector<int> starts;
        bool was = false;
        for (int s = 0; s < seconds * 10; ++s) {
            Seconds(0.1f);
            const bool now = b.CountingDown();
            // Only the change from idle to counting is recorded, and integer division drops the
            // fraction: a countdown first seen at step 444 gives 445 / 10 = 44. One already
            // running when the call begins is recorded as 0.
            if (now && !was) starts.push_back((s + 1) / 10);
            was = now;
        }
        return starts;
    }
};

TEST_F(AdBreakTest, TwoAnnouncedBreaksThenNoneWhileTheSwitchIsOn) {
    Quillora& facade = StartGame();
    ASSERT_TRUE(facade.showILikeAdsPanel);
    Adbreak& b = Break();
    const int before = Requests();
    // StartGame ran a second of the game scene already.
    const std::vector<int> starts = CountdownStarts(b, 200);
    ASSERT_EQ(starts.size(), 2u);
    // The first wait is 45 s and StartGame has used one of them. The second start follows from 44
    // + 5 s of countdown + 45 s of waiting = 94.
    EXPECT_NEAR(starts[0], 44, 1);
    EXPECT_NEAR(starts[1], 94, 1) << "45 s after the first countdown ended";
    EXPECT_EQ(Requests() - before, 2);
    // A third countdown would be due at about 144 s, well inside the 200 s watched, so the size of
    // 2 above proves that it is held back.
    EXPECT_EQ(b.adCount, 0);
}

TEST_F(AdBreakTest, WithTheSwitchOffBreaksRepeatEveryFiftySecondsAndTheTimerCountsDown) {
    Quillora& facade = StartGame();
    facade.showILikeAdsPanel = false;
    Adbreak& b = Break();
    engine::GameObject* panel = b.timePanel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    // With the second from StartGame this is 45.5 s, half a second into the countdown. Three
    // seconds later 1.5 s remain and the label reads 2s; two more seconds pass the end.
    Seconds(44.5f);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(b.timer->GetText(), "5s");
    Seconds(3);
    EXPECT_EQ(b.timer->GetText(), "2s");
    Seconds(2);
    EXPECT_FALSE(panel->ActiveSelf()) << "hidden with the ad";
    const std::vector<int> starts = CountdownStarts(b, 160);
    ASSERT_EQ(starts.size(), 3u) << "the third break comes too";
    // A full cycle is the 45 s wait and the 5 s countdown. The 160 s window has room for three
    // starts, at roughly 44, 94 and 144 s.
    EXPECT_NEAR(starts[1] - starts[0], 50, 1);
    EXPECT_NEAR(starts[2] - starts[1], 50, 1);
}

TEST_F(AdBreakTest, TheButtonCancelsACountdownShowsTheAdAndWaitsAgainWithTheSameCount) {
    StartGame();
    Adbreak& b = Break();
    // 47 s into the scene, so the countdown has run for about 2 s and has about 3 s left when the
    // button is pressed.
    Seconds(46);
    ASSERT_TRUE(b.CountingDown());
    const int count = b.adCount;
    const int before = Requests();
    b.ShowAd();
    EXPECT_EQ(Requests() - before, 1);
    EXPECT_FALSE(b.CountingDown());
    EXPECT_FALSE(b.timePanel->ActiveSelf());
    EXPECT_TRUE(b.isAdShown);
    EXPECT_EQ(b.adCount, count);
    // Ten seconds are well beyond what was left of the cancelled countdown, so an ad from it would
    // have been counted by now.
    Seconds(10);
    EXPECT_EQ(Requests() - before, 1) << "the cancelled countdown shows nothing";
    // 46 s after the button: past the new wait of 45 s, but before the next countdown ends at 50
    // s.
    Seconds(36);
    EXPECT_TRUE(b.CountingDown()) << "45 s after the button";
}

TEST_F(AdBreakTest, TheReminderIsScheduledOncePerProcessAndReplacedAtTheNextStart) {
    StartGame();
    auto& notifications = Hub().Notifications();
    auto scheduled = notifications.Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    const auto& n = scheduled[0];
    EXPECT_EQ(n.id, 1234);
    EXPECT_EQ(n.channel, "DailyNotification");
    EXPECT_EQ(n.title, "Open City");
    EXPECT_EQ(n.repeatSeconds, 24 * 3600);
    // An exact comparison works because the calendar clock stands still unless the test moves it.
    // The cast keeps the product in 64 bits.
    EXPECT_EQ(n.fireTime.ToUniversalTime().ticks - now_, int64_t{24} * 3600 * engine::DateTime::TicksPerSecond);
    ASSERT_EQ(notifications.Channels().size(), 1u);
    EXPECT_EQ(notifications.Channels()[0].name, "DailyNotificationCH");
    EXPECT_TRUE(engine::Log::Contains("Notification: Scheduled Success."));
    // The length of the request log is kept because a repeated schedule with the same id could
    // leave the list of scheduled items looking unchanged.
    const size_t requests = notifications.Requests().size();

    world().Scenes().LoadScene(content::kGameScene);  // the same process: nothing new
    Seconds(1);
    EXPECT_EQ(notifications.Requests().size(), requests);

    // The next process start, three hours later: the old one goes, the new one fires 24 h on.
    engine::ProcessState::Reset();  // the calendar clock too: the test's goes back in
    engine::WallClock::SetFixedOffsetMinutes(0);
    engine::WallClock::SetNowSource([this] { return now_; });
    // The clock moves before the scene loads, since the new reminder is timed from the moment of
    // that start.
    AdvanceWallClock(3 * 3600);
    world().Scenes().LoadScene(content::kGameScene);
    Seconds(1);
    // `n` refers into the old contents of this vector and must not be used after the assignment.
    scheduled = notifications.Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].fireTime.ToUniversalTime().ticks - now_, int64_t{24} * 3600 * engine::DateTime::TicksPerSecond);
    // The last two requests fix the order: cancel first, then send. The other way round, the
    // cancel would remove the new reminder as well.
    EXPECT_EQ(notifications.Requests().back(), "Send 1234");
    EXPECT_EQ(notifications.Requests()[notifications.Requests().size() - 2], "CancelAll");
}

TEST_F(AdBreakTest, ARefusedPermissionStillLeavesTheChannelAndTheSchedule) {
    // Set before StartGame because the reminder is set up during that start.
    Hub().Notifications().grantPermission = false;
    StartGame();
    EXPECT_EQ(Hub().Notifications().Channels().size(), 1u);
    EXPECT_EQ(Hub().Notifications().Scheduled().size(), 1u);
}

}  // namespace
