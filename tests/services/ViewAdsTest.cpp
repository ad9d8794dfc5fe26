// Banners and MRECs on the two networks, and the resume app-open ad.
#include <algorithm>
#include <string>
#include <vector>

#include "services/Banners.h"
#include "services/NativeAdsHandler.h"
#include "services/OpenAdsManager.h"
#include "tests/services/AdsTestSupport.h"

namespace {
using engine::services::AdUnitKind;
using Load = engine::services::SimulatedAdNetwork::LoadOutcome;

// Counts the recorded requests that begin with the prefix, so arguments after it are ignored. The
// list is held in a local because both iterators must come from the same container.
int CountRequests(const engine::services::SimulatedService& service, const std::string& prefix) {
    auto all = service.Requests();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }));
}

class ViewAdsTest : public ads_test::AdsTest {};

TEST_F(ViewAdsTest, TheBannerAskedForAtInitIsShownOnTheFirstNetwork) {
    Quillora& facade = StartGame();
    // The test asks for no banner itself; this second gives the one requested during start-up time
    // to load and show.
    Seconds(1);
    EXPECT_TRUE(MaxBanners::Instance()->bannerBeingShown);
    // The facade answers for both networks: in the fail-over test it reports true while only the
    // second network's banner is up.
    EXPECT_TRUE(facade.bannerBeingShown());
    EXPECT_TRUE(Hub().FirstNetwork().Requested("Load Banner fn-banner"));
}

TEST_F(ViewAdsTest, ANoFillOnTheFirstNetworkFailsOverToTheSecondOnlyWhenAllowed) {
    struct Case {
        const char* name;
        bool failOver;
    };
    // The order matters: the first case expects no banner request on the second network so far,
    // and the second case makes one.
    const Case cases[] = {{"fail-over off", false}, {"fail-over on", true}};
    Quillora& facade = StartGame();
    Seconds(1);
    for (const Case& c : cases) {
        // Takes down the banner left by start-up or by the previous case, so that ShowBanner has
        // to load afresh.
        facade.hideBanner();
        Frames(2);
        facade.ShowAdmobOnMaxFailOver = c.failOver;
        // Queued right before ShowBanner so that this load is the one that gets the no-fill. Each
        // case queues its own.
        Hub().FirstNetwork().QueueLoad(AdUnitKind::Banner, Load::NoFill);
        facade.ShowBanner(Placeholders::GamePlay, "Banner");
        Seconds(1);
        EXPECT_FALSE(MaxBanners::Instance()->bannerBeingShown) << c.name;
        // With fail-over off no banner is up anywhere; with it on the second network's flag and
        // the facade's are true while the first network's stays false.
        EXPECT_EQ(AdmobBanners::Instance()->bannerBeingShown, c.failOver) << c.name;
        EXPECT_EQ(facade.bannerBeingShown(), c.failOver) << c.name;
        EXPECT_EQ(Hub().SecondNetwork().Requested("Load Banner sn-banner"), c.failOver) << c.name;
    }
    EXPECT_TRUE(engine::Log::Contains("Banner Ads Failed to Show for Max Trying Admob."));
}

TEST_F(ViewAdsTest, AHideWhileTheBannerLoadsWins) {
    Quillora& facade = StartGame();
    Seconds(1);
    facade.hideBanner();
    Frames(2);
    facade.ShowBanner(Placeholders::GamePlay, "Banner");
    // Called with no frame since ShowBanner, so the load is still under way when the hide arrives.
    facade.hideBanner();
    Seconds(1);
    EXPECT_FALSE(facade.bannerBeingShown());
    // A banner that is merely not shown could still be held loaded; the unit must not be ready
    // either.
    EXPECT_FALSE(Hub().FirstNetwork().IsReady(AdUnitKind::Banner, facade.ApplovinBannerUnitID)) << "the loaded view went away";
}

TEST_F(ViewAdsTest, MrecFollowsItsBlockAndHidesOnBothNetworks) {
    Quillora& facade = StartGame();
    // Network 2 routes the block to the second network, which is why the flags are read from
    // AdmobBanners.
    ASSERT_TRUE(PlaceholderReader::Instance().Parse(R"({"BannerAds": {"MedRect": {"Enabled": true, "Network": 2}}})"));
    facade.showBigBanner(Placeholders::GamePlay, "BigBanner", BannerAnchor::TopRight, BannerAnchor::TopRight);
    Seconds(1);
    EXPECT_TRUE(AdmobBanners::Instance()->BigbannerBeingShown);
    EXPECT_EQ(AdmobBanners::Instance()->CurrentBigBannerPosition, BannerAnchor::TopRight);
    facade.hideBigBanner();
    EXPECT_FALSE(facade.BigbannerBeingShown());
    // Only Enabled changes from the first block, so the refusal below can come from nothing else.
    ASSERT_TRUE(PlaceholderReader::Instance().Parse(R"({"BannerAds": {"MedRect": {"Enabled": false, "Network": 2}}})"));
    facade.showBigBanner(Placeholders::GamePlay, "BigBanner");
    Seconds(1);
    EXPECT_FALSE(facade.BigbannerBeingShown());
    EXPECT_TRUE(engine::Log::Contains("MedRect are Disabled from Json"));
}

TEST_F(ViewAdsTest, CollapsibleRequestsNameTheEdgeOfTheirAnchor) {
    struct Case {
        BannerAnchor anchor;
        const char* extra;
    };
    // Corner anchors count by their vertical edge: TopRight gives "top" and BottomLeft gives
    // "bottom". Center touches neither edge, so its request carries no extra.
    const Case cases[] = {{BannerAnchor::Top, "top"}, {BannerAnchor::TopRight, "top"}, {BannerAnchor::BottomLeft, "bottom"},
                          {BannerAnchor::Center, ""}};
    Quillora& facade = StartGame();
    ASSERT_TRUE(PlaceholderReader::Instance().Parse(R"({"BannerAds": {"SimpleBanner": {"Enabled": true, "Network": 2}}})"));
    // A collapsible banner needs both this setting and the true passed last to ShowBanner.
    PlaceholderReader::Instance().later.AreExpandableBanner = true;
    for (const Case& c : cases) {
        facade.ShowBanner(Placeholders::GamePlay, "Banner", BannerSize::Standard, c.anchor, BannerAnchor::BottomCenter, true);
        // Read without letting time pass: the extra is set as the request is made, not when the ad
        // has loaded.
        EXPECT_EQ(AdmobBanners::Instance()->LastExtra(), c.extra);
    }
    PlaceholderReader::Instance().later.AreExpandableBanner = false;
    // Top gave "top" in the loop, so the empty extra here is due to the setting alone.
    facade.ShowBanner(Placeholders::GamePlay, "Banner", BannerSize::Standard, BannerAnchor::Top, BannerAnchor::BottomCenter, true);
    EXPECT_EQ(AdmobBanners::Instance()->LastExtra(), "") << "collapsible banners not allowed";
}

// Ready brings the game to the point where a resume may show an ad, Resume plays one loss and
// return of focus, and Shown counts the ads since the start. The counts add up within a test: the
// first test expects 1, 1 and then 2.
class ResumeAdTest : public ads_test::AdsTest {
protected:
    Quillora& Ready() {
        Quillora& facade = StartGame();
        // The update check at init pauses app-open ads for 15 s after it ends.
        Seconds(17);
        // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's fatal assertions need a function
        // that returns void and this one returns the facade.
        EXPECT_TRUE(PlaceholderReader::Instance().Parse(
            R"({"OpenAds": {"OpenAd": {"Network": 2, "ShowOnResume": true, "ResumeOpenAdSessionNumber": 0}}})"));
        facade.OnApplicationFocus(false);  // the first focus call only counts
        return facade;
    }
    void Resume(Quillora& facade) {
        facade.OnApplicationFocus(false);
        facade.OnApplicationFocus(true);
    }
    int Shown() { return CountRequests(Hub().SecondNetwork(), "Show AppOpen sn-open"); }
};

TEST_F(ResumeAdTest, OneAdPerResumeAndNoneWithinThirtySecondsOfTheLast) {
    Quillora& facade = Ready();
    // Moves the clock past the thirty-second gap, so that the gap cannot decide what the first
    // resume does.
    AdvanceWallClock(31);
    Resume(facade);
    facade.OnApplicationFocus(true);  // the same resume heard twice
    Resume(facade);                   // and a quick second one while its ad loads
    // Long enough for the ad to load, show and close, as the flag check two lines below confirms.
    Seconds(4);
    EXPECT_EQ(Shown(), 1);
    EXPECT_FALSE(OpenAdsManager::Instance()->isShowingOpenAd);
    AdvanceWallClock(20);
    Resume(facade);
    Seconds(4);
    EXPECT_EQ(Shown(), 1) << "20 s after the last ad";
    // With the 20 s above this makes at least 31 s since the last ad, just over the limit of
    // thirty.
    AdvanceWallClock(11);
    Resume(facade);
    Seconds(4);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(facade.Placeholder_OpenAd, Placeholders::Revive);
}

TEST_F(ResumeAdTest, ABannerClickOrTheOpenAdPauseKeepsTheResumeAdAway) {
    Quillora& facade = Ready();
    AdvanceWallClock(31);
    facade.isBannerClicked = true;
    Resume(facade);
    Seconds(4);
    // The resume uses up the click flag, so the second resume is held back by the pause alone.
    EXPECT_FALSE(facade.isBannerClicked);
    facade.pauseOpenAdsTemporarily();
    Resume(facade);
    Seconds(4);
    // One check covers both resumes, as Shown counts from the start of the test.
    EXPECT_EQ(Shown(), 0);
}

TEST_F(ResumeAdTest, TheBannerHiddenForTheAdComesBack) {
    Quillora& facade = Ready();
    ASSERT_TRUE(PlaceholderReader::Instance().Parse(R"({"OpenAds": {"OpenAd": {"Network": 2, "ShowOnResume": true}},
        "BannerAds": {"SimpleBanner": {"Enabled": true, "Network": 1}}})"));
    facade.ShowBanner(Placeholders::GamePlay, "Banner");
    Seconds(1);
    // Fatal on purpose: without a banner on screen, the check that it is hidden would pass for
    // nothing.
    ASSERT_TRUE(facade.bannerBeingShown());
    AdvanceWallClock(31);
    Resume(facade);
    // Half a second catches the ad while it is open; after the 3 s that follow it has closed.
    Seconds(0.5);
    EXPECT_TRUE(OpenAdsManager::Instance()->isShowingOpenAd);
    EXPECT_FALSE(facade.bannerBeingShown()) << "hidden for the app-open ad";
    Seconds(3);
    EXPECT_TRUE(facade.bannerBeingShown()) << "shown again after it";
}

}  // namespace

namespace {

TEST_F(ViewAdsTest, NativeAdsLoadOnlyWhenEnabledAndTheirRevenueReachesAttribution) {
    StartGame();
    Seconds(2);
    for (bool enabled : {false, true}) {
        // Set before the handler exists, so the component meets this value from its first moment.
        // Each pass builds a new holder and handler.
        FirebaseManager::Instance().EnableNativeAds = enabled;
        engine::GameObject* holder = engine::GameObject::Create("NativeAdHolder");
        auto* handler = engine::GameObject::Create("NativeAds")->AddComponent<Quillora_NativeAdsHandler>();
        handler->nativeAdHolder.Reset(holder);
        // Banners shown by the screens pay too: only the native ads' revenue is counted here.
        auto nativeRevenues = [&] {
            const auto all = Hub().Attribution().Revenues();
            return std::count_if(all.begin(), all.end(), [](const auto& r) {
                // Revenue entries need not carry an ad_type, so the iterator is compared with
                // end() before it is read.
                auto it = r.parameters.find("ad_type");
                return it != r.parameters.end() && it->second == ToString(AdFormats::NativeAds);
            });
        };
        // A baseline taken before time runs: the disabled pass must add 0 to it and the enabled
        // pass exactly 1.
        const auto revenues = nativeRevenues();
        Seconds(1);
        // The holder follows the setting: it is left inactive when native ads are off.
        EXPECT_EQ(holder->ActiveSelf(), enabled);
        EXPECT_EQ(handler->Loaded(), enabled);
        EXPECT_EQ(nativeRevenues(), revenues + (enabled ? 1 : 0));
    }
}

}  // namespace
