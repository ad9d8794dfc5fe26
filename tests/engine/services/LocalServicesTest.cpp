/*
 * Drives the analytics, attribution, store, consent and ad services through requests and their
 * answers. A request is made first and its callback runs during a later Advance; where a test
 * compares thread ids, the answer comes on a thread other than the test's. The callbacks write to
 * plain locals, so the tests read those only after Advance has returned and count on it to wait
 * for the answers that are due. LogEvent differs: its effects on the file, the log and memory are
 * read at once, with no Advance between.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/persist/DateTime.h"
#include "engine/persist/WallClock.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AttributionService.h"
#include "engine/services/ConsentService.h"
#include "engine/services/SecondAnalytics.h"
#include "engine/services/StoreService.h"
#include "tests/support/TempDir.h"

namespace {
using namespace engine::services;

// Two clocks run here. The local clock passed to Advance delivers answers, while the wall clock,
// set through now, gives the cache its age. Moving one leaves the other alone, so hours can pass
// for the cache without any service time.
TEST(LocalAnalyticsTest, EventsGoToJsonLinesAndFetchesAreCachedForTwelveHours) {
    testing_support::TempDir dir;
    int64_t now = engine::DateTime::FromParts(2024, 1, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc)->ticks;
    // The source reads now by reference, so adding to now later moves the wall clock. It is taken
    // out again at the end, before the local goes away.
    engine::WallClock::SetNowSource([&] { return now; });
    LocalAnalytics::Script script;
    script.eventsFile = dir.File("events.jsonl");
    script.remoteConfigFile = dir.File("remote.json");
    LocalAnalytics analytics(script);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next fetch reads it. Opening it again replaces the old content.
    auto write = [&](const char* text) { std::ofstream(dir.File("remote.json")) << text; };
    // The fetch's callback asks for the activation, so one Advance is not enough: the first lets
    // the fetch answer and the second gives the activation it queued time to finish. The clock is
    // taken by reference and keeps rising from one call to the next.
    auto fetchAndActivate = [&](double& clock) {
        analytics.Fetch(12 * 3600.0, [&](bool) { analytics.Activate({}); });
        clock += 1;
        analytics.Advance(clock);
        clock += 1;
        analytics.Advance(clock);
    };
    double clock = 0;
    write(R"({"AdsConfig": {"Default": {}}, "Timer": 45})");
    fetchAndActivate(clock);
    // An object value is kept as compact JSON text, so the spaces of the file are gone.
    EXPECT_EQ(analytics.GetValue("AdsConfig")->text, R"({"Default":{}})");
    EXPECT_EQ(analytics.GetValue("Timer")->AsLong(), 45);
    write(R"({"Timer": 60})");
    now += 11 * 3600 * engine::DateTime::TicksPerSecond;
    fetchAndActivate(clock);
    EXPECT_EQ(analytics.GetValue("Timer")->AsLong(), 45) << "younger than 12 h: the cache answers";
    // The first fetch is now 11 + 2 = 13 hours old, past the limit of 12. Had the cached answer
    // renewed the age, it would be 2 hours and Timer would still be 45.
    now += 2 * 3600 * engine::DateTime::TicksPerSecond;
    fetchAndActivate(clock);
    EXPECT_EQ(analytics.GetValue("Timer")->AsLong(), 60);
    // Three fetches were asked for; the middle one came from the cache.
    EXPECT_EQ(analytics.FetchesFromFile(), 2);

    analytics.LogEvent("AdPaid", {{"Placeholder", std::string("Reward")}, {"LevelNo", -1LL}, {"value", 0.5}});
    std::ifstream in(dir.File("events.jsonl"));
    std::string line;
    std::getline(in, line);
    // Parameters keep the order they were given in, with strings quoted and numbers bare.
    EXPECT_EQ(line, R"({"event":"AdPaid","params":{"Placeholder":"Reward","LevelNo":-1,"value":0.5}})");
    engine::WallClock::SetNowSource({});
}

// Tries both sides of the limit: 127 arrays inside the document's object make 128 levels and are
// accepted, 128 arrays make 129 and are refused. The last case is deep enough to show that refusal
// does not itself depend on recursing to the bottom.
TEST(LocalAnalyticsTest, RemoteValuesNestedPastTheBoundAreRefusedWithOneError) {
    // A remote value is kept as its JSON text; writing a very deep one out used to overflow the
    // service thread's stack at every start.
    struct Case {
        int depth;
        bool fetched;
    } cases[] = {{127, true}, {128, false}, {100000, false}};  // the document itself is one level
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        LocalAnalytics::Script script;
        script.remoteConfigFile = dir.File("remote.json");
        std::ofstream(script.remoteConfigFile) << R"({"Deep": )" << std::string(c.depth, '[') << std::string(c.depth, ']') << "}";
        LocalAnalytics analytics(script);
        // Cleared for each case, so the count below holds only this case's errors.
        engine::Log::Clear();
        double clock = 0;
        analytics.Fetch(0, [&](bool) { analytics.Activate({}); });
        // The fetch and the activation it asks for need an Advance each; the third leaves room to
        // spare and would show an error that repeats.
        for (int i = 0; i < 3; ++i) analytics.Advance(++clock);
        EXPECT_EQ(analytics.GetValue("Deep").has_value(), c.fetched) << c.depth;
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), c.fetched ? 0 : 1) << c.depth;
    }
}

TEST(LocalAnalyticsTest, EventsThatCannotBeWrittenAreSaidOnceAndKeptInMemory) {
    testing_support::TempDir dir;
    LocalAnalytics::Script script;
    script.eventsFile = dir.File("events.jsonl");
    // A folder cannot be opened as a file for writing, so each write fails on any platform and
    // without changing permissions.
    std::filesystem::create_directories(script.eventsFile);  // a folder where the file should be
    LocalAnalytics analytics(script);
    engine::Log::Clear();
    for (int i = 0; i < 3; ++i) analytics.LogEvent("Level", {});
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
    // A failed write loses nothing from memory: three events are held although only one error was
    // logged.
    EXPECT_EQ(analytics.Events().size(), 3u);
}

// Loads twice, first with no fill and then with an ad, and follows the second through to its
// close. Show is refused while nothing is loaded. The single list of callbacks proves the order as
// well as the calls.
TEST(SimulatedAdNetworkTest, AnswersArriveOnTheNetworksThreadInDueOrder) {
    SimulatedAdNetwork network("Net", {});
    std::vector<std::string> seen;
    std::thread::id answeredOn;
    AdListener l;
    l.loaded = [&](const std::string&) { seen.push_back("loaded"), answeredOn = std::this_thread::get_id(); };
    l.loadFailed = [&](const std::string&, const std::string&) { seen.push_back("failed"); };
    l.displayed = [&](const std::string&) { seen.push_back("displayed"); };
    l.revenuePaid = [&](const std::string&, const AdInfo&) { seen.push_back("paid"); };
    l.rewarded = [&](const std::string&) { seen.push_back("rewarded"); };
    l.hidden = [&](const std::string&) { seen.push_back("hidden"); };
    network.SetListener(AdUnitKind::Rewarded, l);
    // The queued outcome is used up by the first Load; the second finds none queued and succeeds.
    network.QueueLoad(AdUnitKind::Rewarded, SimulatedAdNetwork::LoadOutcome::NoFill);
    network.Load(AdUnitKind::Rewarded, "u");
    network.Advance(1);
    EXPECT_FALSE(network.Show(AdUnitKind::Rewarded, "u"));
    network.Load(AdUnitKind::Rewarded, "u");
    network.Advance(2);
    ASSERT_TRUE(network.Show(AdUnitKind::Rewarded, "u"));
    network.Advance(10);
    // The revenue comes after the ad is displayed and before the reward, and hidden comes last.
    EXPECT_EQ(seen, (std::vector<std::string>{"failed", "loaded", "displayed", "paid", "rewarded", "hidden"}));
    // An id that was never set would pass this too; the list above is what proves that loaded ran.
    EXPECT_NE(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(network.Requests().front(), "Load Rewarded u");
}

}  // namespace

namespace {
using namespace engine::services;

TEST(LocalBackEndsTest, AnswersComeOnTheServiceThreadAndTheKeyIsNeverInTheRequestLog) {
    SimulatedAttribution attribution;
    std::thread::id answeredOn;
    std::string status;
    // The answer is JSON text, and ConversionField picks one field out of it. Text that cannot be
    // parsed gives "Unknown", as the second call below shows.
    attribution.Start(Secret("k-123-secret"), "app.id", false, [&](const std::string& json) {
        answeredOn = std::this_thread::get_id();
        status = ConversionField(json, "af_status");
    }, {});
    attribution.Advance(2);
    EXPECT_EQ(answeredOn, attribution.ThreadId());
    EXPECT_NE(answeredOn, std::this_thread::get_id());
    EXPECT_EQ(status, "Organic");
    EXPECT_EQ(ConversionField("not json", "af_status"), "Unknown");
    EXPECT_TRUE(attribution.StartedWithKey("k-123-secret"));
    EXPECT_FALSE(attribution.PersonalisedAds());
    // StartedWithKey proves that the key arrived, so its absence from the log is not just a key
    // that was lost.
    for (const std::string& r : attribution.Requests()) EXPECT_EQ(r.find("k-123-secret"), std::string::npos) << r;

    SimulatedStore store;
    // The starting text tells a callback that never ran from one that reported an empty error.
    std::string startError = "unset";
    store.StartFlexibleUpdate(AppUpdateInfo{}, [&](std::string e) { startError = std::move(e); });
    store.Advance(1);
    EXPECT_EQ(startError, "ERROR_UPDATE_UNAVAILABLE") << "nothing to update";

    LocalSecondAnalytics second;
    second.Settings().remote = {{"Timer", "45"}};
    second.Initialize();
    second.Initialize();  // once only
    second.Advance(1);
    ASSERT_TRUE(second.IsInitialized());
    bool fetched = false;
    second.UpdateRemoteConfig([&] { fetched = true; });
    second.Advance(2);
    EXPECT_TRUE(fetched);
    EXPECT_EQ(second.RemoteValue("Timer"), "45");
    // A name with no remote value gives an empty optional.
    EXPECT_FALSE(second.RemoteValue("Missing"));
    EXPECT_EQ(second.Requests().front(), "Initialize");
    // One Initialize and one config update; the repeated Initialize leaves no request behind.
    EXPECT_EQ(second.Requests().size(), 2u);
}

TEST(LocalBackEndsTest, TheConsentAnswerIsWhatTheNetworksAreToldAndViewAdsPayOnceLoaded) {
    struct Case {
        bool formRequired;
        ConsentState formAnswer, expected;
    };
    // In the first case no form is needed, so consent is granted and the form's prepared refusal
    // is never used. In the other two the form's answer decides.
    const Case cases[] = {{false, ConsentState::Refused, ConsentState::Granted},
                          {true, ConsentState::Refused, ConsentState::Refused},
                          {true, ConsentState::Granted, ConsentState::Granted}};
    for (const Case& c : cases) {
        SimulatedConsent consent;
        consent.Settings().formRequired = c.formRequired;
        consent.Settings().answer = c.formAnswer == ConsentState::Refused ? ConsentChoice::Refused : ConsentChoice::Granted;
        EXPECT_EQ(consent.CurrentConsent(), ConsentState::Unknown);
        consent.RequestInfoUpdate(false, [&](std::string, bool form) {
            if (form) consent.LoadAndShowForm({});
        });
        // The first Advance delivers the update, whose callback may open the form. The form's
        // answer falls due later, hence the second.
        consent.Advance(1);
        consent.Advance(3);
        EXPECT_EQ(consent.CurrentConsent(), c.expected);
        SimulatedAdNetwork network("N", {});
        network.Initialize(consent.CurrentConsent(), {});
        EXPECT_EQ(network.ToldConsent(), c.expected);
    }
    SimulatedAdNetwork network("N", {});
    int paid = 0;
    AdListener l;
    l.revenuePaid = [&](const std::string&, const AdInfo&) { ++paid; };
    network.SetListener(AdUnitKind::MRec, l);
    network.Load(AdUnitKind::MRec, "m");
    network.Advance(1);
    EXPECT_TRUE(network.IsReady(AdUnitKind::MRec, "m"));
    // An MRec ad pays on loading: Show is never called, yet one payment arrives.
    EXPECT_EQ(paid, 1);
}

}  // namespace
