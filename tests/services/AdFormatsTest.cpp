// Interstitials and rewarded videos through the facade, on the scripted networks.
#include <atomic>
#include <thread>
#include <vector>

#include "tests/services/AdsTestSupport.h"

namespace {
using engine::services::AdUnitKind;
using Load = engine::services::SimulatedAdNetwork::LoadOutcome;
using Show = engine::services::SimulatedAdNetwork::ShowOutcome;

class AdFormatsTest : public ads_test::AdsTest {
protected:
    Quillora& Ready() {
        Quillora& facade = StartGame();
        AdvanceWallClock(1);  // the remote values opened the gate by exactly adTimerInter: one more second
        return facade;
    }
};

TEST_F(AdFormatsTest, TheTimeGateIsStrictAndARefusedRequestDropsItsCloseAction) {
    Quillora& facade = Ready();
    int closed = 0;
    // The three close actions add 1, 100 and 10, so the final total tells which of them ran: 11 is
    // the first and the third, and 111 would include the refused one.
    ASSERT_TRUE(facade.ShowInterestitial(Placeholders::GamePlay, "Inters Ad", [&] { ++closed; }));
    // Seconds lets the ad play and close but leaves the calendar clock alone, so for the time gate
    // no time has passed since the ad.
    Seconds(3);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(facade.ShowInterestitial(Placeholders::GamePlay, "Inters Ad", [&] { closed += 100; }));
    EXPECT_TRUE(engine::Log::Contains("Cannot Show Ads because of time."));
    AdvanceWallClock(30);  // exactly adTimerInter: still closed
    EXPECT_FALSE(facade.canShowInterBecauseOfTimeCheck());
    // Half a second beyond the limit is enough, which together with the check above pins the
    // comparison as greater than, not greater or equal.
    AdvanceWallClock(0.5);
    ASSERT_TRUE(facade.ShowInterestitial(Placeholders::GamePlay, "Inters Ad", [&] { closed += 10; }));
    Seconds(3);
    EXPECT_EQ(closed, 11) << "the refused request's action never ran";
}

TEST_F(AdFormatsTest, FailOverShowsOnTheSecondNetworkWhenTheFirstIsEmpty) {
    Quillora& facade = Ready();
    // Dropping the loaded ad makes the first network empty, and the preload makes the second one
    // ready, so a success can only come from the fail-over.
    Hub().FirstNetwork().Destroy(AdUnitKind::Interstitial, facade.ApplovoinInterestitialUnitID);
    Hub().SecondNetwork().Preload(AdUnitKind::Interstitial, facade.AdmobInterID);
    EXPECT_TRUE(facade.ShowInterestitial(Placeholders::GamePlay, "Inters Ad"));
    EXPECT_TRUE(Hub().SecondNetwork().Requested("Show Interstitial sn-inter"));
}

TEST_F(AdFormatsTest, SessionNumberBelowTheBlocksStartGivesFalse) {
    Quillora& facade = Ready();
    ASSERT_EQ(facade.getSessionNumber(), 1);  // "Menu" starts from the second start
    // Ready has already opened the time gate, which leaves the session number as the reason for
    // the refusal. The log line confirms it.
    EXPECT_FALSE(facade.ShowInterestitial(Placeholders::Menu, "Inters Ad"));
    EXPECT_TRUE(engine::Log::Contains("Inters Cannot be Shown Due to Session Number."));
}

TEST_F(AdFormatsTest, FailedLoadsBackOffAndAFillStartsAfresh) {
    Quillora& facade = Ready();
    InterestitialsManager& inter = *InterestitialsManager::Instance();
    auto& first = Hub().FirstNetwork();
    // Eight empty answers are queued before the first load, one for each attempt. The ninth load
    // finds no scripted answer and fills.
    for (int i = 0; i < 8; ++i) first.QueueLoad(AdUnitKind::Interstitial, Load::NoFill);
    first.Destroy(AdUnitKind::Interstitial, facade.ApplovoinInterestitialUnitID);
    // Destroy empties the network, while this flag is the manager's own record. Both have to say
    // that there is no ad before a new load is asked for.
    inter.MaxAdAvailable = false;
    inter.loadInterestitials();
    std::vector<double> delays;
    for (int i = 0; i < 8; ++i) {
        int before = inter.retry.retryAttempt;
        // Runs small frames until the attempt counter moves. The bound of 20000 frames is 1000 s
        // of game time, far above the longest delay of 64 s, and ends the loop if a retry never
        // comes.
        for (int f = 0; f < 20000 && inter.retry.retryAttempt == before; ++f) Frames(1, 0.05f);
        delays.push_back(inter.retry.retryDelay);
    }
    // The delay doubles from 2 and is capped at 64, which the sixth failure reaches; the seventh
    // and eighth stay there.
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
    Seconds(70, 0.05f);  // the next load fills
    EXPECT_TRUE(inter.MaxAdAvailable);
    EXPECT_EQ(inter.retry.retryAttempt, 0);
    first.QueueLoad(AdUnitKind::Interstitial, Load::NoFill);
    first.Destroy(AdUnitKind::Interstitial, facade.ApplovoinInterestitialUnitID);
    inter.MaxAdAvailable = false;
    inter.loadInterestitials();
    // Long enough for the new load to fail, but shorter than the 2 s delay, so the value read
    // belongs to the first failure of the new series.
    Seconds(0.5f);
    EXPECT_EQ(inter.retry.retryDelay, 2) << "after a fill the back-off starts again at 2 s";
}

TEST_F(AdFormatsTest, RewardPaysOnceAfterTheCloseOnTheMainThread) {
    Quillora& facade = Ready();
    // A default-constructed id matches no running thread, so the last check also fails if the
    // reward never ran.
    std::thread::id main = std::this_thread::get_id(), paidOn;
    int paid = 0, failed = 0;
    facade.showRewardedVideoAds(Placeholders::Reward, "RV", [&] { ++paid; paidOn = std::this_thread::get_id(); }, [&] { ++failed; });
    // One second in, the video is still playing; after two more it has closed and the reward is
    // due.
    Seconds(1);
    EXPECT_EQ(paid, 0) << "not before the close";
    Seconds(2);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(paidOn, main);
}

TEST_F(AdFormatsTest, EarlyCloseOnTheSecondNetworkPaysNothingAndALateRewardPaysNoLaterAd) {
    Quillora& facade = Ready();
    auto& reader = PlaceholderReader::Instance();
    // Network 2 for the rewarded block sends both videos of this test to the second network.
    ASSERT_TRUE(reader.Parse(R"({"Reward": {"RV": {"Enabled": true, "Network": 2}}})"));
    auto& second = Hub().SecondNetwork();
    second.Preload(AdUnitKind::Rewarded, facade.AdmobRVideoID);
    // An outcome has to be queued before its show. This one reports the reward only once the ad
    // has closed, when the first request has already been settled as unpaid.
    second.QueueShow(AdUnitKind::Rewarded, Show::RewardAfterClose);
    int paid = 0;
    facade.showRewardedVideoAds(Placeholders::Reward, "RV", [&] { ++paid; }, [] {});
    Seconds(3);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(engine::Log::Contains("Rewarded Video Ad is not completed or callback is Null."));
    second.Preload(AdUnitKind::Rewarded, facade.AdmobRVideoID);
    second.QueueShow(AdUnitKind::Rewarded, Show::ClosedEarly);
    // The second action adds 10 where the first adds 1, so a wrong payment would show which
    // request it went to.
    facade.showRewardedVideoAds(Placeholders::Reward, "RV", [&] { paid += 10; }, [] {});
    Seconds(3);
    EXPECT_EQ(paid, 0) << "the first ad's late reward was cleared when the second started";
}

TEST_F(AdFormatsTest, NothingToShowRunsTheFailedActionExactlyOnce) {
    // The toast tells the paths apart: the two texts differ only in the capitals of "internet
    // connection".
    struct Case {
        const char* name;
        const char* config;
        bool offlineWithCheck;
        const char* toast;
    };
    const Case cases[] = {
        {"no ad on either network", R"({"Reward": {"RV": {"Enabled": true, "Network": 1}}, "Configs": {"Config": {"ShowAdmobOnMaxFailOver": true}}})",
         false, "Rewarded Videos are Not Available. Check your internet connection."},
        {"disabled placement", R"({"Reward": {"RV": {"Enabled": false}}})", false,
         "Rewarded Videos are Not Available. Check your internet connection."},
        {"offline with the check on", R"({"Reward": {"RV": {"Enabled": true}}})", true,
         "Rewarded Videos are Not Available. Check your Internet Connection."},
    };
    Quillora& facade = Ready();
    for (const Case& c : cases) {
        ASSERT_TRUE(PlaceholderReader::Instance().Parse(c.config)) << c.name;
        // Both networks are emptied in each pass, so no case can succeed through an ad left over
        // from the start or from the case before.
        Hub().FirstNetwork().Destroy(AdUnitKind::Rewarded, facade.ApplovoinRewardedVideoUnitID);
        Hub().SecondNetwork().Destroy(AdUnitKind::Rewarded, facade.AdmobRVideoID);
        facade.EnableNoInternetCheck = c.offlineWithCheck;
        if (c.offlineWithCheck) engine::Application::SetInternetReachability(engine::Application::Reachability::NotReachable);
        int failed = 0, paid = 0;
        facade.showRewardedVideoAds(Placeholders::Reward, "RV", [&] { ++paid; }, [&] { ++failed; });
        // Three frames give the failed action time to run and would also expose a second call.
        Frames(3);
        EXPECT_EQ(failed, 1) << c.name;
        EXPECT_EQ(paid, 0) << c.name;
        EXPECT_EQ(Hub().Toasts().back(), c.toast) << c.name;
        // The cases share one world, so the connection and the dialog are put back before the next
        // one; otherwise it would start offline.
        engine::Application::SetInternetReachability(engine::Application::Reachability::ViaLocalArea);
        facade.disableNoInternetDialog();
    }
}

TEST_F(AdFormatsTest, RevenueCrossingTwoThresholdsSendsBothWithTheNewTotal) {
    StartGame();
    Quillora::updateUserLevelLTV(0.005, "RewardedVideo");
    Frames(1);
    std::vector<std::string> crossed;
    for (auto& e : Hub().Analytics().Events()) {
        if (e.name.rfind("AdLTV_OneDay_", 0) != 0) continue;
        crossed.push_back(e.name);
        // Both events carry the new total, not the threshold they stand for. std::get throws if
        // the parameter does not hold a double.
        EXPECT_NEAR(std::get<double>(e.params[0].value), 0.005, 1e-9);
    }
    // One payment passes both levels, and the order is fixed too: 50 percent before 40.
    EXPECT_EQ(crossed, (std::vector<std::string>{"AdLTV_OneDay_Top50Percent", "AdLTV_OneDay_Top40Percent"}));
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("userLevelLTV"), 0.005f, 1e-7);
}

TEST_F(AdFormatsTest, RevenueFromManyThreadsInOneFrameIsAllCounted) {
    Quillora& facade = StartGame();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) Quillora::updateUserLevelLTV(0.0001, "Interestitial");
        });
    // All threads are joined before the frame runs, so every call has been made by the time the
    // total is read.
    for (auto& t : threads) t.join();
    Frames(1);
    // 8 threads × 100 calls × 0.0001 = 0.08. The tolerance absorbs rounding of the sum but is far
    // smaller than one lost call.
    EXPECT_NEAR(facade.userLevelLTV, 0.08, 1e-9);
}

}  // namespace
