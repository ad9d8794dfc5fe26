// The HUD's gems-for-a-video offer and the screens' requests through the real facade and the
// simulated networks.
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "engine/play/UiElements.h"
#include "engine/ui/Text.h"
#include "framework/PlayerInfoManager.h"
#include "tests/services/AdsTestSupport.h"
#include "ui/AdsUtility.h"
#include "ui/GameplayUtils.h"
#include "ui/RewardsManager.h"

namespace {

class AdsUtilityTest : public ads_test::AdsTest {
protected:
    // Looks the offer up on each call instead of keeping a pointer across scene loads. Null means
    // the element is absent or lacks the component.
    static RewardsManager* GemsOffer() {
        engine::GameObject* offer = engine::play::FindElement("HUD/GemsVideo");
        return offer ? offer->GetComponent<RewardsManager>() : nullptr;
    }
    // Tests the whole chain of parents, so a cover under a hidden HUD does not count. An absent
    // cover also reads as not shown.
    static bool CoverShown() {
        engine::GameObject* cover = engine::play::FindElement("HUD/AdCover");
        return cover && cover->ActiveInHierarchy();
    }
    static std::string CoverNote() {
        engine::GameObject* note = engine::play::FindElement("HUD/AdCover/Note");
        engine::Text* text = note ? note->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "";
    }
};

// Only a rewarded video promises a reward; an interstitial pays nothing and just closes.
TEST_F(AdsUtilityTest, TheCoverPromisesARewardOnlyForARewardedVideo) {
    StartGame();
    AdvanceWallClock(1);  // past the gate the remote values opened
    ASSERT_TRUE(AdsUtility::ShowInterestitial(Placeholders::GamePlay, "Inter Ad", {}));
    Seconds(1);
    ASSERT_TRUE(CoverShown());
    EXPECT_EQ(CoverNote(), "The game goes on when the ad closes");
    // 2.5 s after the request the interstitial is gone. It has to be, because the rewarded video
    // requested next uses the same cover.
    Seconds(1.5f);
    ASSERT_FALSE(CoverShown()) << "the interstitial closes by itself";
    GemsOffer()->GetReward();
    Seconds(1);
    ASSERT_TRUE(CoverShown());
    EXPECT_EQ(CoverNote(), "The reward comes when the video closes");
}

TEST_F(AdsUtilityTest, TheHudVideoPaysItsGemsOnceOnTheMainThreadAfterTheClose) {
    StartGame();
    RewardsManager* offer = GemsOffer();
    ASSERT_NE(offer, nullptr);
    const int before = PlayerInfoManager::Gems();
    std::vector<std::thread::id> paidOn;
    // Each change of the gems adds one entry, so the list records both the thread and the number
    // of payments.
    PlayerInfoManager::Instance()->AddOnValueChangedEvent(PlayerInfoType::Gems, [&](int32_t) { paidOn.push_back(std::this_thread::get_id()); });
    offer->GetReward();
    Seconds(1);
    EXPECT_TRUE(CoverShown()) << "the video plays over the game";
    EXPECT_EQ(PlayerInfoManager::Gems(), before) << "nothing before the close";
    Seconds(1.5f);
    EXPECT_FALSE(CoverShown());
    EXPECT_EQ(PlayerInfoManager::Gems(), before + RewardsManager::kGemsPerVideo);
    // Keeps running well past the close so that a second payment would show in the total.
    Seconds(5);
    EXPECT_EQ(PlayerInfoManager::Gems(), before + RewardsManager::kGemsPerVideo) << "paid once";
    // Equality with a list of one entry checks two things at once: a single change, made on the
    // test's own thread.
    EXPECT_EQ(paidOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(Hub().FirstNetwork().Requested("Show Rewarded fn-rewarded"));
}

// As on a phone, the game does not run behind a full-screen ad, and runs on once it closes; a
// pause the player made before is left as it was.
TEST_F(AdsUtilityTest, TheGameStandsStillBehindAFullScreenAd) {
    StartGame();
    GemsOffer()->GetReward();
    Seconds(1);
    ASSERT_TRUE(CoverShown());
    EXPECT_TRUE(GameplayUtils::OnPause());
    // Read while the ad is up. The half second that follows still runs frames, yet this value must
    // not move.
    const float during = engine::Time::GameTime();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(engine::Time::GameTime(), during) << "no game time passes behind the video";
    // 3.5 s since the request, so the video has closed and the pause that came with it is lifted.
    Seconds(2);
    ASSERT_FALSE(CoverShown());
    EXPECT_FALSE(GameplayUtils::OnPause());
    EXPECT_GT(engine::Time::GameTime(), during);

    // The same sequence with a pause already in force: closing the ad may undo only a pause that
    // the ad itself caused.
    GameplayUtils::PauseGame();
    GemsOffer()->GetReward();
    Seconds(3.5f);
    EXPECT_TRUE(GameplayUtils::OnPause()) << "the player's own pause outlasts the ad";
    // The player's pause is lifted by hand, since nothing else in the test would end it.
    GameplayUtils::ResumeGame();
}

TEST_F(AdsUtilityTest, AVideoClosedEarlyPaysNothingAndTheCoverGoes) {
    StartGame();
    const int before = PlayerInfoManager::Gems();
    // The outcome is queued before the request because the next rewarded show takes it.
    Hub().FirstNetwork().QueueShow(engine::services::AdUnitKind::Rewarded, engine::services::SimulatedAdNetwork::ShowOutcome::ClosedEarly);
    GemsOffer()->GetReward();
    // Longer than the video needs in the tests above, so a late payment would have arrived too.
    Seconds(4);
    EXPECT_FALSE(CoverShown());
    EXPECT_EQ(PlayerInfoManager::Gems(), before);
}

TEST_F(AdsUtilityTest, RequestsBeforeTheFacadeIsReadyFailSoftly) {
    world().Scenes().LoadScene(content::kStartupScene);
    // Two frames are enough for the facade to exist but not for its initialisation, and the
    // assertions below make sure of that state.
    Frames(2);
    Quillora* facade = Quillora::Instance();
    ASSERT_NE(facade, nullptr);
    ASSERT_FALSE(facade->isSDKInitialized());
    int paid = 0, failed = 0, closed = 0;
    // The two kinds of request fail differently: the video reports through its failed action,
    // while the interstitial returns false and drops its close action.
    AdsUtility::showRewardedVideoAds(Placeholders::Reward, "Gems Reward", [&] { ++paid; }, [&] { ++failed; });
    EXPECT_FALSE(AdsUtility::ShowInterestitial(Placeholders::GamePlay, "Inter Ad", [&] { ++closed; }));
    EXPECT_FALSE(AdsUtility::isRewardedVideoAvailable(Placeholders::Reward, true));
    Frames(3);
    EXPECT_EQ(failed, 1);
    // Neither counter can go below zero, so a sum of zero means that neither action ran.
    EXPECT_EQ(paid + closed, 0);
    EXPECT_TRUE(engine::Log::Contains("!!!!SDK is not Initialized. Make sure you have called init funtion.!!!"));
    EXPECT_FALSE(engine::Application::QuitRequested());
    // The start-up goes on and the game's ads work afterwards.
    Seconds(2);
    // The early requests must not block the start-up: the same facade becomes ready once more time
    // has passed.
    EXPECT_TRUE(facade->isSDKInitialized());
}

}  // namespace
