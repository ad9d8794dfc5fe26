// The screens' ad requests through the services, and the gems-for-a-video button, on fakes of
// the ad facade.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Services.h"
#include "tests/support/ServiceFakes.h"
#include "tests/ui/UiFixture.h"
#include "ui/AdsUtility.h"
#include "ui/RewardsManager.h"

namespace {

// Writes each call down as one string, so a single comparison of calls checks the order, the
// placement, the sub-placement and both anchors at once. Anchors are written as their numbers,
// second network first: second 4 with first 6 reads "4/6".
struct BannerFake final : IBannerAds {
    std::vector<std::string> calls;
    void ShowBanner(Placeholders placement, const std::string& sub, SecondNetworkAnchor second, FirstNetworkAnchor first,
                    bool collapsible) override {
        // The suffix is added only for a collapsible banner, so an expected "banner Shop Banner
        // 1/7" also states that collapsible was false.
        calls.push_back("banner " + PlaceholderName(placement) + " " + sub + " " + std::to_string(static_cast<int>(second)) + "/" +
                        std::to_string(static_cast<int>(first)) + (collapsible ? " collapsible" : ""));
    }
    void HideBanner() override { calls.push_back("hide banner"); }
    void ShowBigBanner(Placeholders placement, const std::string& sub, SecondNetworkAnchor second, FirstNetworkAnchor first) override {
        calls.push_back("big " + PlaceholderName(placement) + " " + sub + " " + std::to_string(static_cast<int>(second)) + "/" +
                        std::to_string(static_cast<int>(first)));
    }
    void HideBigBanner() override { calls.push_back("hide big"); }
};

class AdsUtilityTest : public UiTest {};

TEST_F(AdsUtilityTest, BannersGoToTheirAnchorsAndClosingTheBigOneBringsTheGamePlayBannerBack) {
    auto& banners = testing_support::JoinFake<BannerFake>(Services::Current().banners);
    using Position = AdsUtility::BigBannerPosition;
    AdsUtility::showBigBanner(Placeholders::GamePlay, Position::Left, true);
    AdsUtility::showBigBanner(Placeholders::Menu, Position::Right, false);
    // The two lower corners add no entry: the expected list goes from the Right banner's "3/2"
    // straight to the Shop banner.
    AdsUtility::showBigBanner(Placeholders::Menu, Position::bottomRight, true);
    AdsUtility::showBigBanner(Placeholders::Menu, Position::bottomLeft, true);
    AdsUtility::showBanner(Placeholders::Shop);
    AdsUtility::hideBanner();
    // This one call gives the last two entries. The GamePlay banner is shown first and the big one
    // hidden after it, and the comparison holds that order.
    AdsUtility::hideBigBanner();
    // Second network: BottomLeft 4, TopRight 3, Bottom 1; first network: BottomLeft 6, TopRight 2, BottomCenter 7.
    EXPECT_EQ(banners.calls, (std::vector<std::string>{"big GamePlay Loading 4/6", "big Menu Loading 3/2", "banner Shop Banner 1/7",
                                                       "hide banner", "banner GamePlay Banner 1/7", "hide big"}));
}

// No fake is joined here. No frame runs between the requests and the checks, so both failure
// callbacks must run inside the calls themselves.
TEST_F(AdsUtilityTest, WithoutTheFacadeNothingShowsAndARewardedRequestFailsAtOnce) {
    int failed = 0, paid = 0;
    AdsUtility::showRewardedVideoAds(Placeholders::Reward, "Rewarded", [&] { ++paid; }, [&] { ++failed; });
    AdsUtility::showRVInter(Placeholders::Reward, "Rewarded", [&] { ++paid; }, [&] { ++failed; });
    EXPECT_FALSE(AdsUtility::ShowInterestitial(Placeholders::GamePlay, "Inter Ad", [&] { ++paid; }));
    // Nothing to compare for this call: it only has to return without a banner facade.
    AdsUtility::hideBigBanner();
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(AdsUtility::isRewardedVideoAvailable(Placeholders::Reward, true));
    EXPECT_FALSE(AdsUtility::isRVInterAvailable());
}

TEST_F(AdsUtilityTest, GemsArePaidOnlyFromAWatchedAdAndAFailedVideoFallsBackToARewardedInterstitial) {
    // One press of the button: what is ready, how each ad ends, the requests expected in order,
    // and the gems held afterwards from a start of 0.
    struct Case {
        const char* name;
        bool videoReady, rvInterReady, videoWatched, rvInterWatched;
        std::vector<std::string> shown;
        int gems;
    };
    // In the first row both ads would count as watched, so its 0 gems can come only from no
    // request being made. In the third the video is asked for and not watched, then the rewarded
    // interstitial is watched: two requests, but 100 gems once.
    const Case cases[] = {
        {"nothing ready: no request", false, false, true, true, {}, 0},
        {"video watched", true, true, true, true, {"video Reward Gems Reward"}, 100},
        {"video failed, rewarded interstitial watched", true, true, false, true,
         {"video Reward Gems Reward", "rvinter Reward Gems Reward"}, 100},
        {"video failed, no rewarded interstitial", true, false, false, true, {"video Reward Gems Reward"}, 0},
        {"no video, rewarded interstitial watched", false, true, true, true, {"rvinter Reward Gems Reward"}, 100},
        {"no video, rewarded interstitial closed early", false, true, true, false, {"rvinter Reward Gems Reward"}, 0},
    };
    // Called for the counters that SetGems and Gems work on below; the returned reference is not
    // needed.
    Counters();
    auto* rewards = engine::GameObject::Create("GemsVideo")->AddComponent<RewardsManager>();
    rewards->isGems = true;
    for (const Case& c : cases) {
        // Joined again for each row, because each expected list holds the requests of its own row
        // alone.
        auto& ads = testing_support::JoinFake<testing_support::RewardedFake>(Services::Current().rewarded);
        ads.videoReady = c.videoReady;
        ads.rvInterReady = c.rvInterReady;
        ads.videoWatched = c.videoWatched;
        ads.rvInterWatched = c.rvInterWatched;
        // Back to 0, so that the balance checked is this row's payment and not a running sum.
        PlayerInfoManager::SetGems(0);
        rewards->GetReward();
        EXPECT_EQ(ads.shown, c.shown) << c.name;
        EXPECT_EQ(PlayerInfoManager::Gems(), c.gems) << c.name;
    }
    // 100 each time; a button that is not for gems pays nothing.
    auto& ads = testing_support::JoinFake<testing_support::RewardedFake>(Services::Current().rewarded);
    // Only readiness is set. The 200 below needs the fake's own default to count the video as
    // watched.
    ads.videoReady = true;
    PlayerInfoManager::SetGems(0);
    rewards->GetReward();
    rewards->GetReward();
    EXPECT_EQ(PlayerInfoManager::Gems(), 200);
    // Changed on the same component with the same ad ready, so the flag alone decides that the
    // third press leaves 200.
    rewards->isGems = false;
    rewards->GetReward();
    EXPECT_EQ(PlayerInfoManager::Gems(), 200);
}

TEST_F(AdsUtilityTest, ThePlainRewardedButtonAndTheScreensUseTheirPlacements) {
    auto& rewarded = testing_support::JoinFake<testing_support::RewardedFake>(Services::Current().rewarded);
    auto& inter = testing_support::JoinFake<testing_support::InterstitialFake>(Services::Current().interstitials);
    // The click must reach the rewarded facade and showAd the interstitial one. Each list is
    // compared whole, so a request that strayed to the other facade would fail the test.
    engine::GameObject::Create("Rewarded")->AddComponent<RewardedAds>()->Click();
    AdsUtility::showAd(Placeholders::Menu, true);
    EXPECT_EQ(rewarded.shown, (std::vector<std::string>{"video Reward Rewarded"}));
    EXPECT_EQ(inter.shown, (std::vector<std::string>{"Menu Inters Ad"}));
}

}  // namespace
