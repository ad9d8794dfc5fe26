// The attribution bridge, the ad event buffer across its gate, consent reaching the networks, and
// the second analytics relay.
#include <algorithm>
#include <string>

#include "services/AttributionBridge.h"
#include "services/ByteBrewHelper.h"
#include "services/Banners.h"
#include "tests/services/AdsTestSupport.h"

namespace {
using engine::services::ConsentState;

// Counts the ShowAdRequested events whose AdFormat parameter equals the given text. An event
// without that parameter does not count, and the parameter must hold a string, since std::get
// throws for any other type.
int ShowRequestsSent(engine::services::ServiceHub& hub, const std::string& format) {
    auto events = hub.Analytics().Events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const engine::services::AnalyticsEvent& e) {
        if (e.name != "ShowAdRequested") return false;
        for (auto& p : e.params)
            if (p.name == "AdFormat") return std::get<std::string>(p.value) == format;
        return false;
    }));
}

class AttributionTest : public ads_test::AdsTest {};

TEST_F(AttributionTest, RecordsWaitForTheGateAndThoseAfterThePushGoWhenItOpens) {
    // The delay of 20 s puts the conversion data well after the timed release of the buffer, so
    // the test can watch the two ways out separately: first the push, then the gate.
    Hub().Attribution().Settings().conversionLatency = 20;
    Quillora& facade = StartGame();
    ASSERT_FALSE(facade.AttributionGateOpen());
    // The screens' banner requests from the start-up on wait in the buffer.
    ASSERT_FALSE(facade.adDataList.empty());
    size_t bannersHeld = 0;
    for (const AdData& d : facade.adDataList) {
        EXPECT_EQ(d.adStatus, AdStatus::ShowAdRequested);
        // Adds one for each banner, as the comparison converts to 0 or 1. The sum is the least
        // number of banner requests that must show up once the buffer is sent.
        bannersHeld += d.adFormat == AdFormats::Banner;
    }
    EXPECT_GE(bannersHeld, 1u);
    EXPECT_EQ(ShowRequestsSent(Hub(), "Banner"), 0);
    Seconds(9);  // 10 s after the menu release the buffer goes out, gate or not
    EXPECT_TRUE(facade.adDataList.empty());
    // A lower bound and not an exact number, because the screens may ask for more banners while
    // the seconds pass.
    EXPECT_GE(ShowRequestsSent(Hub(), "Banner"), static_cast<int>(bannersHeld));
    const size_t before = facade.adDataList.size();
    facade.ShowBanner(Placeholders::Menu, "Banner");
    // The timed push empties the buffer once but does not open the gate, so a new request after it
    // is held until the conversion data arrives.
    EXPECT_EQ(facade.adDataList.size(), before + 1) << "still closed: held again";
    Seconds(10);  // the conversion data arrives and opens the gate
    ASSERT_TRUE(facade.AttributionGateOpen());
    EXPECT_TRUE(facade.adDataList.empty());
    const int sent = ShowRequestsSent(Hub(), "Banner");
    EXPECT_GE(sent, static_cast<int>(bannersHeld) + 1);
    facade.ShowBanner(Placeholders::Menu, "Banner");
    EXPECT_TRUE(facade.adDataList.empty()) << "gate open: sent at once";
    EXPECT_EQ(ShowRequestsSent(Hub(), "Banner"), sent + 1);
}

TEST_F(AttributionTest, TheBufferIsBoundedAndDropsTheOldest) {
    // With the service silent no conversion data comes to open the gate, so the requests below
    // stay in the buffer.
    Hub().Attribution().Settings().silent = true;
    Quillora& facade = StartGame();
    facade.adDataList.clear();
    const int extra = 10;
    // No frame runs inside the loop, so nothing is released in between and the limit alone decides
    // what remains.
    for (int i = 0; i < static_cast<int>(Quillora::kMaxBufferedAdData) + extra; ++i)
        facade.SendShowRequest(AdFormats::OpenAd, Placeholders::Revive, "OpenAds-" + std::to_string(i), "SN");
    ASSERT_EQ(facade.adDataList.size(), Quillora::kMaxBufferedAdData);
    // Ten requests more than the limit push out numbers 0 to 9, so the oldest one left is
    // OpenAds-10.
    EXPECT_EQ(facade.adDataList.front().SubPlaceholder, "OpenAds-" + std::to_string(extra));
}

TEST_F(AttributionTest, PaidAdsReachTheAttributionServiceWithAnAdViewOnlyForFullScreenFormats) {
    Quillora& facade = StartGame();
    Seconds(2);
    ASSERT_TRUE(Quillora_AppsFlyer::Ready());
    facade.LogAFExtraEvents = true;
    // Revenue may already have been recorded during start-up, so the new entries are found by
    // their offset from this count.
    const size_t before = Hub().Attribution().Revenues().size();
    engine::services::AdInfo info{"FirstNetwork", "fn-inter", 0.002, 2000, "USD"};
    Quillora_AppsFlyer::trackMaxRevenue(info, AdFormats::Interestitial);
    // The second path reports NoNetworkDefined as the monetization network, although the same info
    // with its network name is passed to both calls.
    Quillora_AppsFlyer::trackAdmobRevenue(info, AdFormats::Banner);
    auto revenues = Hub().Attribution().Revenues();
    ASSERT_EQ(revenues.size(), before + 2);
    EXPECT_EQ(revenues[before].mediationNetwork, Quillora_AppsFlyer::kFirstMediation);
    EXPECT_EQ(revenues[before].parameters.at("ad_unit"), "fn-inter");
    EXPECT_EQ(revenues[before + 1].monetizationNetwork, "NoNetworkDefined");
    EXPECT_FLOAT_EQ(static_cast<float>(revenues[before + 1].revenue), 0.002f);
    auto events = Hub().Attribution().Events();
    // Two revenues but one event: the full-screen ad adds af_ad_view with its format as ad_type,
    // and the banner adds its revenue alone.
    ASSERT_EQ(events.size(), 1u) << "a banner counts no ad view";
    EXPECT_EQ(events[0].name, "af_ad_view");
    EXPECT_EQ(events[0].parameters.at("ad_type"), "Interestitial");
    EXPECT_TRUE(Hub().Attribution().StartedWithKey(facade.attributionKey.Reveal()));
}

TEST_F(AttributionTest, WithAttributionOffTheGateStaysClosedAndRevenueIsNotSent) {
    world().Scenes().LoadScene(content::kStartupScene);
    Frames(1);
    // The facade exists only after the first frame of the start-up scene, and the switch has to be
    // off before attribution starts. Hence the single frame before it and the longer wait after
    // it.
    Quillora::Instance()->EnableAppsflyer = false;
    Seconds(4);
    EXPECT_FALSE(Quillora::Instance()->AttributionGateOpen());
    Quillora_AppsFlyer::trackMaxRevenue({"FirstNetwork", "fn-inter", 0.002, 2000, "USD"}, AdFormats::Interestitial);
    EXPECT_TRUE(Hub().Attribution().Revenues().empty());
    EXPECT_FALSE(Hub().Attribution().Requested("Start"));
}

class ConsentTest : public ads_test::AdsTest, public testing::WithParamInterface<ConsentState> {};

TEST_P(ConsentTest, TheFormsAnswerReachesBothNetworksAndAttribution) {
    Hub().Consent().Settings().formRequired = true;
    // The test parameter is the state the networks are told, while the form takes a choice; the
    // two are separate enums and are mapped here by hand.
    Hub().Consent().Settings().answer = GetParam() == ConsentState::Refused ? engine::services::ConsentChoice::Refused : engine::services::ConsentChoice::Granted;
    world().Scenes().LoadScene(content::kStartupScene);
    Seconds(5);
    ASSERT_EQ(Active().Name(), content::kMenuScene);  // the menu makes the ad start-up call
    EXPECT_EQ(Hub().FirstNetwork().ToldConsent(), GetParam());
    EXPECT_EQ(Hub().SecondNetwork().ToldConsent(), GetParam());
    // Attribution gets a plain yes or no, which is false just for a refusal.
    EXPECT_EQ(Hub().Attribution().PersonalisedAds(), GetParam() != ConsentState::Refused);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentTest, testing::Values(ConsentState::Refused, ConsentState::Granted));

class SecondRelayTest : public ads_test::AdsTest {
protected:
    Quillora& StartWithRelay() {
        world().Scenes().LoadScene(content::kStartupScene);
        Frames(1);
        // The relay is switched on after one frame, when the instance exists, and before the rest
        // of the start-up runs.
        Quillora::Instance()->EnableByteBrew = true;
        Seconds(5);  // the first fetch finds the service still starting; the retry 3 s later gets it
        return *Quillora::Instance();
    }
    int Sent(const std::string& name) {
        auto events = Hub().SecondAnalytics().Events();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](auto& e) { return e.name == name; }));
    }
};

TEST_F(SecondRelayTest, ParameterEventsAreMirroredAndAdStepsOnlyWithRevenueDataOn) {
    StartWithRelay();
    ASSERT_TRUE(Hub().SecondAnalytics().IsInitialized());
    EXPECT_TRUE(ByteBrewHelper::Instance()->RemoteFetched());
    FirebaseManager& analytics = FirebaseManager::Instance();
    analytics.SendRevDataToBB = false;
    // An event with a parameter reaches the second relay even while revenue data is off; that
    // switch holds back the ad steps.
    Quillora::logEventWithIntValueParameter("LevelUp", "Level", 4);
    Quillora::logEvent("PlainEvent");
    analytics.LogAdShowRequestedData(AdFormats::Interestitial, Placeholders::GamePlay, "Inter Ad", "FN");
    EXPECT_EQ(Sent("LevelUp"), 1);
    EXPECT_EQ(Sent("PlainEvent"), 0) << "plain events are not mirrored";
    EXPECT_EQ(Sent("ShowAdRequested"), 0);
    analytics.SendRevDataToBB = true;
    analytics.LogAdShowRequestedData(AdFormats::Interestitial, Placeholders::GamePlay, "Inter Ad", "FN");
    engine::services::AdInfo info{"FirstNetwork", "fn-inter", 0.002, 2000, "USD"};
    analytics.logMaxAdData(AdStatus::AdPaid, AdFormats::Interestitial, Placeholders::GamePlay, "Inter Ad", &info);
    EXPECT_EQ(Sent("ShowAdRequested"), 1);
    EXPECT_EQ(Sent("AdPaid"), 1);
    // The show request and the paid step both went to the relay, yet the total is one: the paid ad
    // is counted and the request is not.
    EXPECT_EQ(ByteBrewHelper::Instance()->totalInterestitialAds, 1);
    // The relay is given the spelling Interstitial, which differs from the Interestitial used by
    // the enum and by the attribution events. Tidying one of them would break the match.
    EXPECT_TRUE(Hub().SecondAnalytics().Requested("TrackAd Interstitial GamePlay"));
}

TEST_F(SecondRelayTest, AnUninitialisedServiceRetriesTheFetchAtMostElevenTimes) {
    Hub().SecondAnalytics().Settings().neverReady = true;
    StartWithRelay();
    // Retries come 3 s apart, so eleven of them take about 33 s and the minute leaves ample time
    // for a further one to show up.
    Seconds(60);
    // The counter ends one above the limit, because it is still raised on the attempt that finds
    // the limit passed.
    EXPECT_EQ(ByteBrewHelper::Instance()->retryCounter, ByteBrewHelper::kMaxRetries + 1);
    EXPECT_FALSE(ByteBrewHelper::Instance()->RemoteFetched());
    EXPECT_FALSE(Quillora::Instance()->AttributionGateOpen()) << "the relay never got ready";
}

}  // namespace
