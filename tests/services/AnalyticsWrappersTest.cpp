// The older analytics layer (manager, adapters, periodic reports, configured UI events) and the
// web-analytics wrapper, on the local back ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/services/ServiceHub.h"
#include "framework/BaseProfile.h"
#include "framework/PlayerInfoManager.h"
#include "services/AnalyticsController.h"
#include "services/AnalyticsEvents.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsWrapper.h"
#include "tests/services/AdsTestSupport.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {
using namespace Common::Analytics;
using engine::services::ConsentChoice;

// Wraps the world fixture so each test starts and ends on cleared process-wide state. Stored
// profile values, preferences and recorded events would otherwise leak between tests: the draw
// test needs an absent key, and several others compare exact event lists or hit counts.
class AnalyticsWrappersTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        // The reset comes before the world is built, so whatever the base set-up creates already
        // sees the cleared state. Tear-down runs the other way round: the world goes first, and
        // what it leaves behind is then cleared.
        testing_support::ResetProcessState();
        WorldTest::SetUp();
    }
    void TearDown() override {
        WorldTest::TearDown();
        testing_support::ResetProcessState();
    }
    engine::services::ServiceHub& Hub() { return engine::services::ServiceHub::Get(); }
    std::vector<std::string> EngineEvents() { return Hub().EngineAnalytics().EventNames(); }
    // A manager with both adapters, the web path on or off for this user.
    AnalyticsManager& Manager(bool web) {
        // Storing the switch first makes the choice of path deterministic. Without a stored value
        // the manager's check would draw one, and tests that count web hits would pass or fail by
        // chance.
        BaseProfile::StoreValue(web, AnalyticsManager::GoogleAnalyticStateKey);
        engine::GameObject* object = engine::GameObject::Create("AnalyticsManager");
        // Both adapters are on the object before the manager joins them; the session test then
        // finds exactly two in the manager's list.
        object->AddComponent<UnityAnalyticsAdapter>();
        object->AddComponent<GoogleAnalyticsAdapter>();
        return *object->AddComponent<AnalyticsManager>();
    }
};

// Covers both halves of the switch: a first call with no stored value draws one and writes it, and
// later calls return what is stored.
TEST_F(AnalyticsWrappersTest, ThePerUserSwitchIsDrawnOnceAndReadBackOnEveryLaterStart) {
    ASSERT_FALSE(BaseProfile::HasKey(AnalyticsManager::GoogleAnalyticStateKey));
    const bool drawn = AnalyticsManager::GoogleAnalyticIsEnable();
    ASSERT_TRUE(BaseProfile::HasKey(AnalyticsManager::GoogleAnalyticStateKey));
    // Twenty repeats make a redraw on every call show up. If the draw were even, fresh draws would
    // match the first one twenty times in a row only about once in a million runs.
    for (int start = 0; start < 20; ++start) EXPECT_EQ(AnalyticsManager::GoogleAnalyticIsEnable(), drawn);
    // Storing the opposite of the drawn value shows that the answer is read from the profile on
    // each call and not kept from the first draw.
    BaseProfile::StoreValue(!drawn, AnalyticsManager::GoogleAnalyticStateKey);
    EXPECT_EQ(AnalyticsManager::GoogleAnalyticIsEnable(), !drawn) << "a stored answer wins over any draw";
}

TEST_F(AnalyticsWrappersTest, TheManagerSendsTheSessionAndASecondOneRemovesItself) {
    AnalyticsManager& first = Manager(false);
    // One frame is enough for the manager to start and send its two session events, so the list
    // below must hold exactly those, in that order.
    Frames(1);
    EXPECT_EQ(EngineEvents(), (std::vector<std::string>{"T_Session_start", "T_Session_alive"}));
    ASSERT_EQ(first.adapters.size(), 2u);
    engine::GameObject* second = engine::GameObject::Create("AnalyticsManager2");
    // The second object brings an adapter of its own. If the newcomer took over or merged its
    // list, the instance or the count of two checked below would change.
    second->AddComponent<UnityAnalyticsAdapter>();
    second->AddComponent<AnalyticsManager>();
    Frames(1);
    EXPECT_EQ(BaseAnalyticsManager::Instance(), &first);
    EXPECT_EQ(first.adapters.size(), 2u);
    EXPECT_EQ(EngineEvents().size(), 2u) << "the newcomer sent nothing";
    first.SendEvent("Shop");
    // An action type, a name and a value are joined with underscores, so P, FNormal and 3 become
    // P_FNormal_3. The one-argument form above sends its name unchanged, and it sits at index 2,
    // right after the two session events.
    first.SendEvent(AnalyticEventActionType::P, "FNormal", 3);
    EXPECT_EQ(EngineEvents().back(), "P_FNormal_3");
    EXPECT_EQ(EngineEvents()[2], "Shop");
}

TEST_F(AnalyticsWrappersTest, PeriodicReportsNameTheThresholdsReached) {
    engine::GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    Manager(false);
    auto* reports = engine::GameObject::Create("Reports")->AddComponent<AnalyticsController>();
    // Each list holds ascending thresholds, and one report names every threshold the player's
    // total has reached, not just the highest. The totals below are picked to fall between
    // entries, so that both reached and unreached ones occur.
    reports->ReceivedMoneyEventsValues = {1000, 5000, 25000};
    reports->SpentMoneyEventsValues = {500, 2000};
    reports->TimeInGameEventsValues = {30, 60, 120};
    // 12000 reaches 1000 and 5000 but not 25000, giving the labels 1k and 5k.
    PlayerInfoManager::SetTotalReceivedMoney(12000);
    // The spent total is set as a negative number and compared by its size: 700 reaches 500 but
    // not 2000, so a single spent event is expected.
    PlayerInfoManager::SetTotalSpentMoney(-700);
    // The total is in minutes. 130 passes all three thresholds, and the labels come from the
    // thresholds, not the total: 30 and 60 stay in minutes while 120 becomes 2H.
    PlayerInfoManager::SetTotalTimeInGame(130);
    Frames(1);
    // The session events are already recorded by now. Their count is taken so they can be cut off
    // the front, leaving just what this one SendReports call sent.
    const size_t session = EngineEvents().size();
    reports->SendReports();
    std::vector<std::string> sent = EngineEvents();
    sent.erase(sent.begin(), sent.begin() + static_cast<long>(session));
    EXPECT_EQ(sent, (std::vector<std::string>{"M_MReceived_1k", "M_MReceived_5k", "M_MSpent_500", "T_TInGame_30M", "T_TInGame_60M",
                                              "T_TInGame_2H", "T_Session_alive", "T_Retention_day0", "T_TInGame_20sec"}));
}

TEST_F(AnalyticsWrappersTest, ReportsStartAfter20SecondsAndRepeatEvery300) {
    engine::GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    Manager(false);
    engine::GameObject::Create("Reports")->AddComponent<AnalyticsController>();
    // Counts finished reports by the 20sec label, which appears once in each SendReports run, as
    // the exact list in the previous test shows.
    auto reports = [&] {
        std::vector<std::string> names = EngineEvents();
        return std::count(names.begin(), names.end(), "T_TInGame_20sec");
    };
    // The first report comes once the 20 second delay and one 300 second interval have both
    // passed, at about 320 s: none at 319 s, one at 321 s, and a second by 621 s. The one or two
    // seconds of slack absorb the rounding of 0.1 s steps.
    Seconds(319, 0.1f);
    EXPECT_EQ(reports(), 0);
    Seconds(2, 0.1f);
    EXPECT_EQ(reports(), 1);
    Seconds(300, 0.1f);
    EXPECT_EQ(reports(), 2);
    // 621 simulated seconds hold ten whole minutes, hence the lower bound of 10.
    EXPECT_GE(PlayerInfoManager::TotalTimeInGame(), 10) << "a minute of play counts one minute";
}

TEST_F(AnalyticsWrappersTest, LabelsShortenMoneyAndTimeAndPickTheRange) {
    EXPECT_EQ(AnalyticsController::ShortMoney(15000), "15k");
    // Amounts below a thousand are printed as they are; from the case above, 15000 is divided by
    // 1000 and gets a k.
    EXPECT_EQ(AnalyticsController::ShortMoney(999), "999");
    EXPECT_EQ(AnalyticsController::PlayTimeLabel(60), "60M");
    // Sixty minutes is still shown in minutes, while 130 is shown in whole hours: 130 / 60 gives 2
    // and the remaining ten minutes are dropped.
    EXPECT_EQ(AnalyticsController::PlayTimeLabel(130), "2H");
    const std::vector<float> ranges{20, 30, 45};
    EXPECT_EQ(AnalyticsController::RangeLabel(10, ranges), "45+") << "below the first range reports the last";
    // A value equal to a bound belongs to the range that ends there, so 30 gives 20-30 and not
    // 30-45.
    EXPECT_EQ(AnalyticsController::RangeLabel(30, ranges), "20-30");
    EXPECT_EQ(AnalyticsController::RangeLabel(44, ranges), "30-45");
    EXPECT_EQ(AnalyticsController::RangeLabel(60, ranges), "45+");
    // With no ranges there is no last bound to print, so just the plus sign is left. The empty
    // list has to be handled without reading an element.
    EXPECT_EQ(AnalyticsController::RangeLabel(60, {}), "+");
}

TEST_F(AnalyticsWrappersTest, ConfiguredUiEventsSendTheirLabelsValue) {
    Manager(false);
    auto* helper = engine::GameObject::Create("Helper");
    // The object stays inactive while the event list is filled in, so the helper becomes active
    // with its configuration already in place.
    helper->SetActive(false);
    helper->AddComponent<AnalyticsEventHelper>()->Events = {{"shop", AnalyticEventActionType::AS, EventsLabels::Shop, "Open", "Shop"}};
    helper->SetActive(true);
    Frames(1);
    const size_t before = EngineEvents().size();
    // Neither call may add an event: the Disabled label is a request to send nothing, and Weapon
    // has no entry in the list above.
    AnalyticsEventHelper::SendAnalyticsEvent(AnalyticEventActionType::AS, EventsLabels::Disabled);
    AnalyticsEventHelper::SendAnalyticsEvent(AnalyticEventActionType::AS, EventsLabels::Weapon);  // nothing registered
    EXPECT_EQ(EngineEvents().size(), before);
    auto* performer = engine::GameObject::Create("Button")->AddComponent<AnalyticsEventPerformer>();
    // The action type differs on purpose from the AS of the configured entry. The expected
    // AM_Open_Shop shows that the prefix comes from the performer, while Open and Shop come from
    // the entry found by its label.
    performer->ActionType = AnalyticEventActionType::AM;
    performer->Label = EventsLabels::Shop;
    performer->SendEventOnClick = true;
    performer->Click();
    EXPECT_EQ(EngineEvents().back(), "AM_Open_Shop");
}

TEST_F(AnalyticsWrappersTest, TheWebWrapperSendsAScreenPerSceneAndTheDeviceOnce) {
    Manager(true);
    auto* wrapper = engine::GameObject::Create("Analytics")->AddComponent<Analytics>();
    ASSERT_TRUE(wrapper->Enabled());
    // The client id is created and stored when the wrapper comes up; the first hit must carry this
    // same stored value in its cid field.
    const std::string clientId = engine::PlayerPrefs::GetString(Analytics::clientIdPrefKey);
    EXPECT_EQ(clientId.size(), 24u);
    auto hits = Hub().WebAnalytics().Hits();
    // One screen view for the current scene comes first, followed by three device hits that run
    // from operatingSystem to deviceModel.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].type, "screenview");
    EXPECT_EQ(hits[0].fields["cid"], clientId);
    EXPECT_EQ(hits[1].fields["ea"], "operatingSystem");
    EXPECT_EQ(hits[3].fields["ea"], "deviceModel");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(Analytics::systemInfoPrefKey));
    // This is the fifth hit. After the opt-out the count must still be five, so the second screen
    // change has been dropped and not merely delayed within the call.
    Analytics::changeScreen("level-Shop");
    EXPECT_EQ(Hub().WebAnalytics().Hits().back().fields["cd"], "level-Shop");
    Analytics::setPlayerPref_disableAnalyticsByUserOptOut(true);
    Analytics::changeScreen("level-Map");
    EXPECT_EQ(Hub().WebAnalytics().Hits().size(), 5u) << "an opted-out user is not reported";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Analytics::disableAnalyticsByUserOptOutPrefKey), 1);
}

TEST_F(AnalyticsWrappersTest, AUserOffTheWebPathOrWhoRefusedConsentIsNotReported) {
    struct Case {
        const char* name;
        bool web;
        ConsentChoice consent;
        bool engineEvents, webHits;
    };
    // Engine events need only that consent was not refused, so an unknown answer lets them
    // through. Web hits need that and the user's web switch as well.
    const Case cases[] = {
        {"consent given, web user", true, ConsentChoice::Granted, true, true},
        {"no answer yet, not a web user", false, ConsentChoice::Unknown, true, false},
        {"refused, web user", true, ConsentChoice::Refused, false, false},
        {"refused, not a web user", false, ConsentChoice::Refused, false, false},
    };
    for (const Case& c : cases) {
        // Each case on a fresh install.
        driver_.reset();
        // The old driver is gone before the state is cleared, and the new one is built afterwards,
        // so nothing from the previous case survives into this one.
        testing_support::ResetProcessState();
        driver_ = std::make_unique<engine::Driver>(Settings());
        Hub().Consent().SetChoice(c.consent);
        AnalyticsManager& manager = Manager(c.web);
        engine::GameObject::Create("Analytics")->AddComponent<Analytics>();
        // No frame runs in this loop, so Start is called by hand; consent has to be set before it
        // because Start sends the session events.
        manager.Start();
        manager.SendEvent(AnalyticEventActionType::M, "MReceived", "1k");
        Analytics::changeScreen("level-Game");
        EXPECT_EQ(!EngineEvents().empty(), c.engineEvents) << c.name;
        EXPECT_EQ(!Hub().WebAnalytics().Hits().empty(), c.webHits) << c.name;
    }
}

TEST_F(AnalyticsWrappersTest, ConsentRefusedLaterStopsEveryFurtherReport) {
    AnalyticsManager& manager = Manager(true);
    engine::GameObject::Create("Analytics")->AddComponent<Analytics>();
    Frames(1);
    // Both counts are taken while reporting works, and the assertions below make sure they are not
    // zero. Otherwise the unchanged counts at the end would also hold if nothing had ever been
    // sent.
    const size_t events = EngineEvents().size(), hits = Hub().WebAnalytics().Hits().size();
    ASSERT_GT(events, 0u);
    ASSERT_GT(hits, 0u);
    Hub().Consent().SetChoice(ConsentChoice::Refused);
    manager.SendEvent(AnalyticEventActionType::T, "Session", "alive");
    Analytics::changeScreen("level-Game");
    EXPECT_EQ(EngineEvents().size(), events);
    EXPECT_EQ(Hub().WebAnalytics().Hits().size(), hits);
}

// The whole start-up with a consent form: until the user answered nothing is sent; a refusal
// drops what waited and everything after it, a consent sends what waited.
class AnalyticsConsentStartupTest : public ads_test::AdsTest {};

TEST_F(AnalyticsConsentStartupTest, NothingIsSentBeforeTheAnswerAndNothingAtAllAfterARefusal) {
    for (ConsentChoice answer : {ConsentChoice::Refused, ConsentChoice::Granted}) {
        driver_.reset();
        SetUp();
        const bool refused = answer == ConsentChoice::Refused;
        // Without this stored value the web path would depend on the draw, and the granted pass
        // could find no web hits at random.
        BaseProfile::StoreValue(true, AnalyticsManager::GoogleAnalyticStateKey);  // a user of the web path too
        auto& consent = Hub().Consent();
        consent.Settings().formRequired = true;
        // The scripted answer is set before the scene loads but arrives later: the choice is still
        // Pending after one second and has settled by the check after 25 more.
        consent.Settings().answer = answer;
        world().Scenes().LoadScene(content::kStartupScene);
        Seconds(1);
        ASSERT_EQ(consent.Choice(), ConsentChoice::Pending);
        EXPECT_TRUE(Hub().EngineAnalytics().EventNames().empty()) << "held while the form is open";
        EXPECT_TRUE(Hub().WebAnalytics().Hits().empty());
        Seconds(25);  // the game runs; the first reports of the game scene are due
        ASSERT_EQ(consent.Choice(), answer);
        const auto events = Hub().EngineAnalytics().EventNames();
        // One comparison serves both passes: the list must be empty after a refusal and filled
        // after a consent. The web hits follow the same rule.
        EXPECT_EQ(events.empty(), refused) << (refused ? "refused" : "granted");
        EXPECT_EQ(Hub().WebAnalytics().Hits().empty(), refused) << (refused ? "refused" : "granted");
        if (!refused) {
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.front(), "T_Session_start") << "what waited is sent in its order";
        }
    }
}

}  // namespace
