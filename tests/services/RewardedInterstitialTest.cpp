// The rewarded interstitial (and its fall-back to a rewarded video), the update check, the review
// hooks and the ad-break timer.
#include <string>

#include "services/AdmobRVInter.h"
#include "services/RatingPrompts.h"
#include "tests/services/AdsTestSupport.h"

namespace {
using engine::services::AdUnitKind;
using Show = engine::services::SimulatedAdNetwork::ShowOutcome;

class RewardedInterstitialTest : public ads_test::AdsTest {};

// A request ends in at most one of its two actions. A refusal for lack of an ad counts as failed
// and shows a toast, whereas a disabled placement runs neither action and shows nothing.
TEST_F(RewardedInterstitialTest, OneActionPerRequestWhateverTheOutcome) {
    struct Case {
        const char* name;
        const char* config;
        bool preload;
        Show outcome;
        int completed, failed;
        const char* toast;  // "" when none
    };
    const Case cases[] = {
        {"watched to the end", R"({"RVInters": {"RVInter": {"Enabled": true, "Network": 2}}})", true, Show::Completed, 1, 0, ""},
        {"closed before the reward", R"({"RVInters": {"RVInter": {"Enabled": true, "Network": 2}}})", true, Show::ClosedEarly, 0, 1, ""},
        {"nothing loaded", R"({"RVInters": {"RVInter": {"Enabled": true, "Network": 2}}})", false, Show::Completed, 0, 1,
         "Rewarded Videos are Not Available. Check your Internet Connection."},
        {"disabled", R"({"RVInters": {"RVInter": {"Enabled": false, "Network": 2}}})", true, Show::Completed, 0, 0, ""},
    };
    Quillora& facade = StartGame();
    for (const Case& c : cases) {
        // Each row replaces the placement's settings in the shared reader, so the change from
        // enabled to disabled needs no new start of the game.
        ASSERT_TRUE(PlaceholderReader::Instance().Parse(c.config)) << c.name;
        auto& second = Hub().SecondNetwork();
        // An ad left over or reloaded from the row before would spoil the row with nothing loaded.
        // After this line, only the preload column decides whether one is ready.
        second.Destroy(AdUnitKind::RewardedInterstitial, facade.AdmobRVInterID);
        if (c.preload) second.Preload(AdUnitKind::RewardedInterstitial, facade.AdmobRVInterID);
        second.QueueShow(AdUnitKind::RewardedInterstitial, c.outcome);
        const size_t toasts = Hub().Toasts().size();
        int completed = 0, failed = 0;
        // The counters are captured by reference and the actions run later, during the four
        // seconds below, so the counters must stay in scope until then.
        facade.showRVInter(Placeholders::Reward, "RewardLevelComplete", [&] { ++completed; }, [&] { ++failed; });
        Seconds(4);
        EXPECT_EQ(completed, c.completed) << c.name;
        EXPECT_EQ(failed, c.failed) << c.name;
        if (*c.toast) {
            // Checked before back() is read: it proves that the toast is new and that the list is
            // not empty.
            ASSERT_GT(Hub().Toasts().size(), toasts) << c.name;
            EXPECT_EQ(Hub().Toasts().back(), c.toast) << c.name;
        }
        Seconds(70);  // past the longest reload back-off
    }
    EXPECT_EQ(facade.RVInter_subPlaceholder, "RewardLevelComplete");
}

// Network 2 is the one with a rewarded interstitial. With 1, the request goes to the rewarded
// video placement, whose own entry must be enabled too.
TEST_F(RewardedInterstitialTest, AnyOtherNetworkFallsBackToARewardedVideoWithTheSameActions) {
    Quillora& facade = StartGame();
    ASSERT_TRUE(PlaceholderReader::Instance().Parse(
        R"({"RVInters": {"RVInter": {"Enabled": true, "Network": 1}}, "Reward": {"RV": {"Enabled": true, "Network": 1}}})"));
    // Only the first network gets an ad, and only of the rewarded kind, so the completed action
    // can come from nowhere else.
    Hub().FirstNetwork().Preload(AdUnitKind::Rewarded, facade.ApplovoinRewardedVideoUnitID);
    int completed = 0, failed = 0;
    facade.showRVInter(Placeholders::Reward, "RewardLevelComplete", [&] { ++completed; }, [&] { ++failed; });
    Seconds(4);
    EXPECT_TRUE(Hub().FirstNetwork().Requested("Show Rewarded fn-rewarded"));
    // The fall-back is decided from the configuration, without first trying the second network.
    EXPECT_FALSE(Hub().SecondNetwork().Requested("Show RewardedInterstitial"));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
}

TEST_F(RewardedInterstitialTest, RefusedShowsReloadWithAGrowingDelay) {
    Quillora& facade = StartGame();
    ASSERT_TRUE(PlaceholderReader::Instance().Parse(R"({"RVInters": {"RVInter": {"Enabled": true, "Network": 2}}})"));
    AdmobRVInter& holder = *AdmobRVInter::Instance();
    // Compares the complete request text including the unit, so loads of other ad kinds on the
    // same network are not counted.
    auto loads = [&] {
        int n = 0;
        for (auto& r : Hub().SecondNetwork().Requests()) n += r == "Load RewardedInterstitial " + facade.AdmobRVInterID;
        return n;
    };
    // The game start already loads this unit, so the checks look at the increase from here.
    const int before = loads();
    Hub().SecondNetwork().Destroy(AdUnitKind::RewardedInterstitial, facade.AdmobRVInterID);
    // Without an ad the call returns false and schedules a reload. Empty actions are accepted.
    EXPECT_FALSE(holder.showAdmobRVInter(Placeholders::Reward, {}, {}));
    Seconds(1);
    EXPECT_EQ(loads(), before) << "the first reload waits 2 s";
    // Together with the second before, 2.5 s have passed, just beyond the delay of 2 s, and
    // exactly one reload has gone out.
    Seconds(1.5);
    EXPECT_EQ(loads(), before + 1);
    EXPECT_DOUBLE_EQ(holder.retry.retryDelay, 2.0);
}

class StoreHooksTest : public ads_test::AdsTest {
protected:
    // The store review switched on, with its review information loaded.
    GooglePlayReviewManager* LoadedReview() {
        GooglePlayReviewManager* review = GooglePlayReviewManager::Instance();
        EXPECT_NE(review, nullptr);
        // EXPECT_NE records a failure but carries on, so the null pointer has to be stopped here.
        if (!review) return nullptr;
        review->EnableInAppReview = true;
        // Enabling comes before loading, and the second that follows lets the information arrive.
        // One load is good for one review only, so a caller can launch once.
        review->loadData();
        Seconds(1);
        EXPECT_TRUE(review->HasReviewInfo());
        return review;
    }
};

// The start runs the whole chain by itself: check, flexible update, completion. The simulated
// store has no downloaded update, so the completion is refused, and that must not leave the resume
// ads paused for good.
TEST_F(StoreHooksTest, TheUpdateCheckRunsOnceAndEndsInTheRefusalOfACompletion) {
    Quillora& facade = StartGame();
    Seconds(3);
    auto& store = Hub().Store();
    EXPECT_TRUE(engine::Log::Contains("App Update Check is Successful."));
    EXPECT_TRUE(store.Requested("StartFlexibleUpdate"));
    EXPECT_TRUE(engine::Log::Contains("Update Failed with Error: ERROR_NO_DOWNLOADED_UPDATE"));
    EXPECT_TRUE(facade.isOpenAdsPaused()) << "paused for the update until 15 s after the completion started";
    // A second call must not ask the store again. The count of RequestUpdateInfo at the end stays
    // at 1.
    facade.startCheckingForAnUpdate();
    Seconds(16);
    EXPECT_FALSE(facade.isOpenAdsPaused());
    int checks = 0;
    for (auto& r : store.Requests()) checks += r == "RequestUpdateInfo";
    EXPECT_EQ(checks, 1);
}

TEST_F(StoreHooksTest, AFailedUpdateCheckStopsThere) {
    // Set before the game starts, because the check belongs to the start.
    Hub().Store().Settings().infoError = "ERROR_API_NOT_AVAILABLE";
    StartGame();
    Seconds(2);
    EXPECT_TRUE(engine::Log::Contains("App Update Check Failed with Error: ERROR_API_NOT_AVAILABLE"));
    EXPECT_FALSE(Hub().Store().Requested("StartFlexibleUpdate"));
    // The pause belongs to a started update; a failed check never reaches that step.
    EXPECT_FALSE(Quillora::Instance()->isOpenAdsPaused());
}

TEST_F(StoreHooksTest, TheRateDialogOnlyAtTheReviewLevelAndOnlyBeforeAReview) {
    Quillora& facade = StartGame();
    GooglePlayReviewManager* review = LoadedReview();
    // Sends the request straight to the store's review flow instead of the game's own star dialog,
    // which is why LaunchReviewFlow can be observed below.
    facade.byPassCutomRateUsDialog = true;
    facade.setUserReviewValue(1);
    // Asked at the right level, so the earlier review is the only reason for the refusal. It must
    // not use up the loaded information, which the successful call further down needs.
    EXPECT_FALSE(facade.ShowRateUsDialog(facade.UserReviewLevelNo)) << "already reviewed";
    EXPECT_FALSE(Hub().Store().Requested("LaunchReviewFlow"));
    facade.setUserReviewValue(0);
    // The level has to match exactly; one level further is already refused.
    EXPECT_FALSE(facade.ShowRateUsDialog(facade.UserReviewLevelNo + 1));
    EXPECT_TRUE(facade.ShowRateUsDialog(facade.UserReviewLevelNo));
    EXPECT_TRUE(Hub().Store().Requested("LaunchReviewFlow"));
    review->EnableInAppReview = false;
    EXPECT_FALSE(facade.ShowRateUsDialog(facade.UserReviewLevelNo));
}

TEST_F(StoreHooksTest, TheGoogleReviewFlagStartsTheFlowInTheNextFrame) {
    Quillora& facade = StartGame();
    LoadedReview();
    facade.openReviewDialogByGoogle();
    // The call only raises the flag. The facade starts the flow in its next update and clears the
    // flag, so one request launches one flow.
    EXPECT_FALSE(Hub().Store().Requested("LaunchReviewFlow"));
    Frames(1);
    EXPECT_TRUE(Hub().Store().Requested("LaunchReviewFlow"));
    EXPECT_FALSE(facade.flg_openGoogleReviewDialog);
}

TEST_F(StoreHooksTest, TheAdBreakRunsOnceOrEveryPeriodUntilStopped) {
    Quillora& facade = StartGame();
    // With a period of 5 s, each wait of 11 s below has room for two runs, at about 5 s and 10 s.
    facade.AdBreakTimer = 5;
    int runs = 0;
    facade.EnableAdBreak = false;
    // The second argument asks for a single run. While ad breaks are disabled, the callback never
    // runs.
    facade.setAdBreakCallBack([&] { ++runs; }, true);
    Seconds(6);
    EXPECT_EQ(runs, 0) << "disabled";
    // Enabling alone does not bring back the callback refused before, so it is set again. Only one
    // of the two possible runs happens in 11 s.
    facade.EnableAdBreak = true;
    facade.setAdBreakCallBack([&] { ++runs; }, true);
    Seconds(11);
    EXPECT_EQ(runs, 1);
    // Now repeating: the runs at about 5 s and 10 s raise the total from 1 to 3.
    facade.setAdBreakCallBack([&] { ++runs; }, false);
    Seconds(11);
    EXPECT_EQ(runs, 3);
    // Stopping ends the repetition, so another 11 s leave the total at 3.
    facade.stopAdBreakLogic();
    Seconds(11);
    EXPECT_EQ(runs, 3);
}

}  // namespace
