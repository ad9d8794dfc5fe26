/*
 * Checks which ad steps reach the analytics service and what a request event carries. The tests
 * start the game, set the filters on the analytics manager and the custom event switch on the
 * facade, then log the same step once for each network and compare the number of recorded events
 * before and after. The two request and banner filters hold back the first network alone, whereas
 * the custom event switch stops both.
 */
#include <optional>
#include <string>

#include "tests/services/AdsTestSupport.h"

namespace {

class AnalyticsFiltersTest : public ads_test::AdsTest {
protected:
    // Counts every recorded event of that name since the start of the game, whichever network it
    // came from. Callers therefore work with differences and not with the total.
    int Sent(const std::string& name) {
        int n = 0;
        for (const auto& e : Hub().Analytics().Events()) n += e.name == name;
        return n;
    }
};

// The first network's requests and banner steps are sent only with their filters on; the custom
// event switch stops every ad step of both networks but no plain event.
TEST_F(AnalyticsFiltersTest, AdStepsPassTheirFiltersAndTheCustomEventSwitch) {
    Quillora& facade = StartGame();
    FirebaseManager& analytics = FirebaseManager::Instance();
    ASSERT_TRUE(analytics.isFirebaseOkToUse());
    // Each row flips the settings for one step; a row with a filter off has a partner with it on,
    // so a step that is never sent cannot pass as filtered.
    struct Case {
        const char* label;
        bool requests, banners, customEvents;
        AdStatus status;
        AdFormats format;
        bool first, second;  // sent for the first network, for the second
    } cases[] = {
        {"a request, filter off", false, true, true, AdStatus::AdRequest, AdFormats::Interestitial, false, true},
        {"a request, filter on", true, true, true, AdStatus::AdRequest, AdFormats::Interestitial, true, true},
        {"a banner step, filter off", true, false, true, AdStatus::AdClick, AdFormats::Banner, false, true},
        {"a banner step, filter on", true, true, true, AdStatus::AdClick, AdFormats::Banner, true, true},
        {"another step, filters off", false, false, true, AdStatus::AdClick, AdFormats::RewardedVideo, true, true},
        {"custom events off", true, true, false, AdStatus::AdClick, AdFormats::RewardedVideo, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        analytics.logAdRequests = k.requests;
        analytics.logBannerAdData = k.banners;
        facade.enableFirebaseLogs = k.customEvents;
        const std::string name = ToString(k.status);
        int before = Sent(name);
        analytics.logMaxAdData(k.status, k.format, Placeholders::GamePlay, "Inter Ad", nullptr);
        EXPECT_EQ(Sent(name) - before, k.first ? 1 : 0);
        // Read again because the first network's step may just have added an event under the same
        // name; with the old count it would be credited to the second network.
        before = Sent(name);
        analytics.logAdmobData(k.status, k.format, Placeholders::GamePlay, "Inter Ad", nullptr);
        EXPECT_EQ(Sent(name) - before, k.second ? 1 : 0);
    }
    const int plain = Sent("ModeStarted");
    analytics.logEvent("ModeStarted");
    EXPECT_EQ(Sent("ModeStarted") - plain, 1) << "plain events pass with custom events off";
}

// A first-network request goes out unplaced, with the level this game never sets.
TEST_F(AnalyticsFiltersTest, ARequestStepIsUnplacedAndCarriesTheUnsetLevel) {
    StartGame();
    FirebaseManager& analytics = FirebaseManager::Instance();
    analytics.logAdRequests = true;
    analytics.logMaxAdData(AdStatus::AdRequest, AdFormats::Interestitial, Placeholders::GamePlay, "Inter Ad", nullptr);
    std::optional<engine::services::AnalyticsEvent> sent;
    // Keeps the last match, so a request recorded earlier in the start-up does not stand in for
    // the one logged above.
    for (const auto& e : Hub().Analytics().Events())
        if (e.name == "AdRequest") sent = e;
    ASSERT_TRUE(sent);
    ASSERT_GE(sent->params.size(), 9u);
    EXPECT_EQ(sent->params[0].name, "Placeholder");
    // GamePlay and Inter Ad were passed in, but both are replaced by N.A for a request.
    EXPECT_EQ(std::get<std::string>(sent->params[0].value), "N.A");
    EXPECT_EQ(std::get<std::string>(sent->params[1].value), "N.A");
    EXPECT_EQ(sent->params[2].name, "LevelNo");
    EXPECT_EQ(std::get<long long>(sent->params[2].value), -1);
    EXPECT_EQ(sent->params[8].name, "LevelType");
    EXPECT_EQ(std::get<std::string>(sent->params[8].value), "Default");
}

}  // namespace
