// The facade's start-up sequence on the local back ends: offline, consent late or silent, the
// analytics fail-safe, the hand-over once, and what it stores.
#include <algorithm>
#include <fstream>
#include <string>

#include "engine/core/Time.h"
#include "tests/services/AdsTestSupport.h"

namespace {

// Adds nothing of its own to AdsTest. The tests set reachability, latencies and files before they
// load the start-up scene or call StartGame, so that start-up finds them in place.
class StartupTest : public ads_test::AdsTest {};

TEST_F(StartupTest, FirstStartOfflineCountsOneWritesTheDateAndOpensWithoutConsent) {
    engine::Application::SetInternetReachability(engine::Application::Reachability::NotReachable);
    world().Scenes().LoadScene(content::kStartupScene);
    // Five frames with no seconds let pass: the offline start must reach the menu without waiting
    // for an answer or a fail-safe timer.
    Frames(5);
    EXPECT_EQ(Active().Name(), content::kMenuScene);
    Quillora& facade = *Quillora::Instance();
    EXPECT_EQ(facade.getSessionNumber(), 1);
    // The count is checked in the facade and in the stored preference, since the next run can only
    // count on from the stored one.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SDKsessionNumber"), 1);
    // Stored as ISO 8601, which any locale reads back.
    EXPECT_EQ(engine::PlayerPrefs::GetString("FirstSessionDate"), "2024-03-14T10:00:00.0000000+00:00");
    // No consent request and no fail-safe together show that the menu was opened by the offline
    // path, not by a timer standing in for an answer.
    EXPECT_TRUE(Hub().Consent().Requests().empty());
    EXPECT_FALSE(facade.ConsentFailSafeApplied());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(StartupTest, OnlineStartGoesThroughConsentAndAnalyticsAndSendsTheTimeOfDay) {
    Quillora& facade = StartGame();
    EXPECT_TRUE(Hub().Consent().Requested("RequestInfoUpdate underAge=false"));
    EXPECT_TRUE(FirebaseManager::Instance().RemoteValuesApplied());
    EXPECT_TRUE(FirebaseManager::Instance().isFirebaseOkToUse());
    auto names = Hub().Analytics().EventNames();
    // The event is "TimeOfTheDay_" followed by the slot that TimeOfDaySlot gives;
    // GameStart_10_01_PM is the slot of hour 12, for example.
    EXPECT_NE(std::find(names.begin(), names.end(), "TimeOfTheDay_GameStart_10_01_PM"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "SDKInfo"), names.end());
    EXPECT_EQ(facade.adTimerInter, 30) << "the local configuration's settings after the remote values";
    EXPECT_TRUE(facade.ShowAdmobOnMaxFailOver);
    // No step here asks for an interstitial, so start-up itself must have requested the load.
    EXPECT_TRUE(Hub().FirstNetwork().Requested("Load Interstitial fn-inter"));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(StartupTest, SilentConsentIsReplacedByTheFailSafeAndALateAnswerChangesNothing) {
    Hub().Consent().Settings().latency = 7;  // answers after the 5 s fail-safe
    world().Scenes().LoadScene(content::kStartupScene);
    // Just short of the 5 s fail-safe. The next step brings the total to 5.4 s, past the fail-safe
    // but before the answer due at about 7 s, and the last one to 8.4 s, after that answer.
    Seconds(4.9f);
    EXPECT_EQ(Active().Name(), content::kStartupScene);
    // Analytics waits for consent or its fail-safe, so no dependency check may have been made yet.
    EXPECT_FALSE(Hub().Analytics().Requested("CheckDependencies"));
    Seconds(0.5f);
    EXPECT_TRUE(Quillora::Instance()->ConsentFailSafeApplied());
    EXPECT_TRUE(engine::Log::Contains("Consent Fail Safe Applied."));
    Seconds(3);
    EXPECT_EQ(Active().Name(), content::kMenuScene);
    auto requests = Hub().Analytics().Requests();
    // Zero would mean that the fail-safe did not carry start-up on, two that the late answer ran
    // the chain again.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "CheckDependencies"), 1) << "the late consent answer starts nothing";
}

TEST_F(StartupTest, SilentAnalyticsHandsOverThroughItsFailSafeOnce) {
    Hub().Analytics().Settings().latency = 30;
    world().Scenes().LoadScene(content::kStartupScene);
    // Still waiting at 4 s and in the menu at 6 s: the analytics fail-safe must fire between the
    // two.
    Seconds(4);
    EXPECT_EQ(Active().Name(), content::kStartupScene);
    Seconds(2);
    EXPECT_EQ(Active().Name(), content::kMenuScene);
    EXPECT_TRUE(engine::Log::Contains("Call from Timer Logic"));
    // Four answers of 30 s each take 120 s; with the 6 s already passed, this runs to 136 s.
    Seconds(130, 0.1f);  // the chain (four late answers) completes: the hand-over is not repeated
    // Shows that the slow chain did reach its end, so the count below covers a real second chance
    // to hand over.
    EXPECT_TRUE(FirebaseManager::Instance().RemoteValuesApplied());
    auto requests = Hub().FirstNetwork().Requests();
    // rfind with position 0 matches only at the start of the text, so whatever follows
    // "Initialize" in the request does not matter.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const std::string& r) { return r.rfind("Initialize", 0) == 0; }), 1);
}

TEST_F(StartupTest, RemoteValuesFromTheDataFileReplaceTheConfigurationOnce) {
    testing_support::TempDir dir;
    Hub().Analytics().Settings().remoteConfigFile = dir.File("remote.json");
    {
        // The inner block closes the stream, which flushes the file before StartGame can read it.
        std::ofstream out(dir.File("remote.json"));
        out << R"({"AdsConfig": {"GamePlay": {"Inter": {"Enabled": false}}, "Configs": {"Config": {"SDK_adTimerInter": 45}}}})";
    }
    Quillora& facade = StartGame();
    EXPECT_FALSE(PlaceholderReader::Instance().getPlceHolderObj(Placeholders::GamePlay)->Inter.Enabled);
    // 45 comes from the file; the online start without a file sees 30 in the same setting.
    EXPECT_EQ(facade.adTimerInter, 45);
    EXPECT_EQ(Hub().Analytics().FetchesFromFile(), 1);
}

TEST_F(StartupTest, TheAttributionKeyIsASettingAndNeverLogged) {
    Quillora& facade = StartGame();
    const std::string key = facade.attributionKey.Reveal();
    // Stops here on an empty key: find reports an empty text at position 0 of any string, so the
    // loop would fail for each entry.
    ASSERT_FALSE(key.empty());
    for (const engine::LogEntry& e : engine::Log::Entries()) EXPECT_EQ(e.text.find(key), std::string::npos) << e.text;
}

TEST_F(StartupTest, DaysSinceTheFirstStartReadIsoAndTheOldLocaleText) {
    world().Scenes().LoadScene(content::kGameScene);
    Quillora& facade = *Quillora::Instance();
    engine::PlayerPrefs::SetString("FirstSessionDate", "2024-03-11T09:00:00.0000000+00:00");
    // From 11 March 09:00 to the test clock's 14 March 10:00 is 3 days and 1 hour, which counts as
    // 3.
    EXPECT_EQ(facade.CalculateDaysPlayingGame(), 3);
    engine::PlayerPrefs::SetString("FirstSessionDate", "3/12/2024 11:30:00 AM");
    // From 12 March 11:30 to 14 March 10:00 is 1 day and 22.5 hours. Whole elapsed days count, not
    // calendar dates, so the result is 1 and not 2.
    EXPECT_EQ(facade.CalculateDaysPlayingGame(), 1);
    engine::PlayerPrefs::SetString("FirstSessionDate", "yesterday-ish");
    // Text that is no date gives 0 and a log entry; the exception does not reach the caller.
    EXPECT_EQ(facade.CalculateDaysPlayingGame(), 0);
    EXPECT_TRUE(engine::Log::Contains("Exception in Day Calculation"));
}

TEST_F(StartupTest, TimeOfDaySlots) {
    // The hours probe the edges: a slot's end belongs to the next slot, so 12 is still 10_01 while
    // 13 is 01_04, and hours 23 and 0 share the slot that spans midnight.
    const std::pair<int, const char*> cases[] = {{0, "GameStart_10_01_AM"}, {1, "GameStart_01_04_AM"}, {6, "GameStart_04_07_AM"},
                                                 {12, "GameStart_10_01_PM"}, {13, "GameStart_01_04_PM"}, {21, "GameStart_07_10_PM"},
                                                 {23, "GameStart_10_01_AM"}};
    for (auto [hour, slot] : cases) EXPECT_EQ(Quillora::TimeOfDaySlot(hour), slot) << hour;
}

TEST_F(StartupTest, NoInternetDialogGivesBackTheTimeScaleItFound) {
    world().Scenes().LoadScene(content::kGameScene);
    Quillora& facade = *Quillora::Instance();
    facade.EnableNoInternetCheck = true;
    engine::Application::SetInternetReachability(engine::Application::Reachability::NotReachable);
    // Zero differs from the 0.1 the dialog sets, so the last time scale check can tell a restored
    // value from a leftover one.
    engine::Time::SetTimeScale(0);  // the game was paused
    EXPECT_FALSE(facade.checkForNoInternetDialog());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
    // This second call must not save the dialog's own 0.1 as the scale to give back, or closing
    // the dialog would leave 0.1 instead of 0.
    EXPECT_FALSE(facade.checkForNoInternetDialog());  // asked again while it shows
    facade.disableNoInternetDialog();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    auto sent = facade.SentEvents();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "NoInternetConnection"), 1) << "once per run";
}

TEST_F(StartupTest, ShowRequestsBeforeInitFailSoftly) {
    // No frame runs after the load, so the requests below arrive before initialisation.
    world().Scenes().LoadScene(content::kStartupScene);
    Quillora& facade = *Quillora::Instance();
    int failed = 0;
    EXPECT_FALSE(facade.ShowInterestitial(Placeholders::GamePlay, "Inters Ad"));
    facade.showRewardedVideoAds(Placeholders::Reward, "RV", [] {}, [&] { ++failed; });
    // Checked with no frame in between: the failure callback has to run inside the call itself.
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(engine::Application::QuitRequested());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "!!!!SDK is not Initialized."));
}

}  // namespace
