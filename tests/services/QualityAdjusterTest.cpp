// The quality adjuster: tiers from free memory and frame rate, dynamic resolution, battery saving
// and the desktop's device facts.
#include <fstream>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/render/QualitySettings.h"
#include "services/DeviceFacts.h"
#include "services/QualityAdjuster.h"
#include "tests/services/AdsTestSupport.h"

namespace {
using Q = DeviceQualityLevel;

class QualityAdjusterTest : public ads_test::AdsTest {
protected:
    // Needs a loaded scene that holds the adjuster. The lambda reads the fixture's facts at each
    // call instead of the machine's own, so a test changes the simulated device simply by
    // assigning to facts, without installing anything again.
    QualityAdjuster& Adjuster() {
        QualityAdjuster* adjuster = QualityAdjuster::Instance();
        EXPECT_NE(adjuster, nullptr);
        adjuster->deviceFacts = [this] { return facts; };
        return *adjuster;
    }
    // Counts over the whole event log, so a test that runs several steps has to compare the count
    // before and after a step. Adding the bool adds 0 or 1.
    int Sent(const std::string& name) {
        int n = 0;
        for (const auto& e : Hub().Analytics().Events()) n += e.name == name;
        return n;
    }
    // In order: total, used and free memory in MB, battery level from 0 to 1, discharging,
    // temperature. These defaults describe a healthy device: 2500 MB free gives High at 60 frames
    // per second, and a full battery gives no reason to save.
    DeviceFacts facts{4000, 0, 2500, 1, false, 30};
};

// Only the undefined tier may land on any level; a tier already set acts as a ceiling. So 3500 MB
// gives UltraHigh from UnDefined but leaves High where it is, and Poor stays Poor even at 2500 MB.
TEST_F(QualityAdjusterTest, TheTierStepsDownByMemoryAndFrameRateAndNeverUp) {
    StartGame();
    QualityAdjuster& q = Adjuster();
    struct Case {
        const char* name;
        Q from;
        long freeMB;
        int fps;
        Q want;
        const char* event;  // "" when the tier stays
    } cases[] = {
        {"first check, 2500 MB", Q::UnDefined, 2500, 60, Q::High, "HighQuality"},
        {"more memory later keeps High", Q::High, 3500, 60, Q::High, ""},
        {"plenty from the start", Q::UnDefined, 3500, 60, Q::UltraHigh, "UltraQuality"},
        {"1500 MB steps Ultra down", Q::UltraHigh, 1500, 60, Q::Medium, "MedQuality"},
        {"800 MB from Medium", Q::Medium, 800, 60, Q::Low, "LowQuality"},
        {"800 MB at Low stays", Q::Low, 800, 60, Q::Low, ""},
        {"a slow frame beats the Medium band", Q::High, 1500, 20, Q::Low, "LowQuality"},
        {"400 MB", Q::High, 400, 60, Q::Poor, "PoorQuality"},
        {"400 MB again stays Poor", Q::Poor, 400, 60, Q::Poor, ""},
        {"Poor never climbs back", Q::Poor, 2500, 60, Q::Poor, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tier and frame rate are written directly, so each row starts from its own state and does
        // not depend on the result of the row before.
        q.CurrentQuality = c.from;
        q.averageFrameRate = c.fps;
        facts.freeMemoryMB = c.freeMB;
        // LowQuality is expected in more than one row, so only the increase during this row
        // counts. A row with an empty name skips the event checks.
        const int before = *c.event ? Sent(c.event) : 0;
        q.AdjustQualitySettings("test");
        EXPECT_EQ(q.CurrentQuality, c.want);
        if (*c.event) {
            EXPECT_EQ(Sent(c.event) - before, 1);
            // Being last shows that the adjustment logs nothing after its tier event.
            EXPECT_EQ(Hub().Analytics().Events().back().name, c.event);
        }
    }
}

// One adjustment has to set both the tier and the engine's global rendering settings. Medium is
// checked first, then the lowest settings, so the second half also shows that values set by the
// first are replaced.
TEST_F(QualityAdjusterTest, TiersSetTheRenderingValuesAndUnknownFreeMemoryFallsBackToTotalMinusUsed) {
    StartGame();
    QualityAdjuster& q = Adjuster();
    // A free figure of -1 stands for unknown, and the adjuster then computes 1800 - 300 = 1500 MB,
    // which lies in the Medium band.
    facts = {1800, 300, -1, 1, false, 0};  // the platform gives no free figure: 1500 MB
    q.AdjustQualitySettings("test");
    EXPECT_EQ(q.availableMemory, 1500);
    EXPECT_EQ(q.CurrentQuality, Q::Medium);
    EXPECT_EQ(engine::QualitySettings::Shadows(), engine::ShadowQuality::All);
    EXPECT_FLOAT_EQ(engine::QualitySettings::ShadowDistance(), 10);
    EXPECT_EQ(engine::QualitySettings::VSyncCount(), 0);
    EXPECT_EQ(q.applied.targetFrameRate, 45);
    // A known free figure takes precedence over total minus used: the same device now counts as
    // having 300 MB, not 1500, and gets the strongest cuts.
    facts.freeMemoryMB = 300;
    q.AdjustQualitySettings("test");
    EXPECT_EQ(engine::QualitySettings::Shadows(), engine::ShadowQuality::Disable);
    EXPECT_EQ(engine::QualitySettings::MasterTextureLimit(), 3);
    EXPECT_EQ(q.applied.targetFrameRate, 30);
}

// isQualityPoor needs the Poor tier and the analytics side's own DisableSDKOnLowMemory as well.
// With the tier alone, the first check below is still false.
TEST_F(QualityAdjusterTest, PoorStopsAdsAndAnalyticsOnlyWithBothSwitchesOn) {
    StartGame();
    QualityAdjuster& q = Adjuster();
    FirebaseManager& analytics = FirebaseManager::Instance();
    PlaceholderReader::Instance().later.EnableQualityAdjuster = true;
    q.SetPoorQuality();
    analytics.DisableSDKOnLowMemory = false;
    EXPECT_FALSE(analytics.isQualityPoor());
    analytics.DisableSDKOnLowMemory = true;
    EXPECT_TRUE(analytics.isQualityPoor());
    // Taken after the tier change so that events logged by the change itself are not counted. An
    // equal size afterwards means the facade's event was dropped before it reached analytics.
    const size_t events = Hub().Analytics().Events().size();
    Quillora::logEvent("WhilePoor");
    EXPECT_EQ(Hub().Analytics().Events().size(), events);
    // The block follows the current tier and is not remembered: one step out of Poor lifts it at
    // once.
    q.SetLowQuality();
    EXPECT_FALSE(analytics.isQualityPoor());
}

TEST_F(QualityAdjusterTest, WithoutKeepCheckingNoFrameCheckRunsOnlyTheAnalyticsSidesAdjustment) {
    // The remote configuration switches the adjuster on.
    testing_support::TempDir dir;
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before anything reads it.
    std::ofstream(dir.File("remote.json")) << R"({"AdsConfig": {"Configs": {"Name": "Configs", "Config": {"EnableQualityAdjuster": true, "KeepCheckingQuality": false, "UserReviewLevelNo": 7, "SDK_adTimerInter": 30}}}})";
    // Has to be set before the startup scene loads, because the remote values are fetched during
    // the seconds that follow.
    Hub().Analytics().Settings().remoteConfigFile = dir.File("remote.json");
    world().Scenes().LoadScene(content::kStartupScene);
    Frames(1);
    // Installed after the first frame and before the two seconds in which the remote values
    // arrive, so that the one adjustment reads the fixture's 2500 MB and gives High.
    QualityAdjuster& q = Adjuster();
    Seconds(2);
    EXPECT_TRUE(q.EnableQualityAdjuster);
    EXPECT_FALSE(q.KeepCheckingQuality);
    EXPECT_EQ(q.CurrentQuality, Q::High) << "the one adjustment after the remote values";
    EXPECT_TRUE(engine::Log::Contains("Quality Adjuster has Started."));
    // 400 MB would mean Poor if anything looked at it. The 40 s are longer than the 31 s in which
    // the frame checks of the next test react, so an unchanged tier shows that no check ran.
    facts.freeMemoryMB = 400;
    Seconds(40);
    EXPECT_EQ(q.CurrentQuality, Q::High) << "no frame checks";
    // The per-frame path sets this flag on its first run, so false means that path was never
    // entered.
    EXPECT_FALSE(q.DoOnce);
}

TEST_F(QualityAdjusterTest, TheFrameChecksHalveTheResolutionBelow25AndRestoreItAbove30) {
    StartGame();
    QualityAdjuster& q = Adjuster();
    // All three are needed: the first two let the frame checks run, the third lets them touch the
    // resolution.
    q.EnableQualityAdjuster = q.KeepCheckingQuality = q.ChangeResolution = true;
    engine::Screen::SetResolution(1920, 1080);
    // The adjuster's own record of the full size. It has to match the screen, since the halved and
    // the restored sizes are both measured against it.
    q.width = 1920, q.height = 1080;
    q.CurrentQuality = Q::High;
    facts.freeMemoryMB = 2500;
    int changes = 0;
    bool lastLow = false;
    // Counts the calls as well as keeping the last value, so a notification repeated without a
    // real change would show up.
    q.ResolutionChanged.Add([&](bool low) { ++changes, lastLow = low; });
    // The first frame with the switches on does the one-time setup, including the registration for
    // low-memory warnings.
    Frames(1);
    EXPECT_TRUE(q.DoOnce);
    EXPECT_TRUE(q.LowMemoryHandlerRegistered());
    // A slow stretch: the next interval check sees it.
    Seconds(31, 1.0f / 20.0f);
    // 20 is below the limit of 25, so one check does two things: the tier drops to Low although
    // 2500 MB would allow High, and the width goes from 1920 to 960.
    EXPECT_EQ(q.averageFrameRate, 20);
    EXPECT_EQ(q.CurrentQuality, Q::Low);
    EXPECT_TRUE(q.lowResolution);
    EXPECT_EQ(engine::Screen::Width(), 960);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(lastLow);
    // Back to speed: Low stays (no step up), the resolution comes back.
    Seconds(31);
    // Called directly so that the restore is judged on the recovered average of 60. Two changes in
    // total mean one for halving and one for restoring.
    q.AdjustDynamicResolution();
    EXPECT_EQ(q.averageFrameRate, 60);
    EXPECT_FALSE(q.lowResolution);
    EXPECT_EQ(engine::Screen::Width(), 1920);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(q.CurrentQuality, Q::Low);
}

// Leaving battery saving gives back the resolution, the listener's pause and its volume.
TEST_F(QualityAdjusterTest, BatterySavingEndsWithTheResolutionPauseAndVolumeItFound) {
    StartGame();
    QualityAdjuster& q = Adjuster();
    // KeepCheckingQuality and ChangeResolution are enough here, because the test calls the battery
    // check itself instead of waiting for a frame check.
    q.KeepCheckingQuality = q.ChangeResolution = true;
    engine::Screen::SetResolution(1920, 1080);
    q.width = 1920, q.height = 1080;
    // A volume other than 1 tells a true restore from a reset to full volume.
    engine::AudioListener::SetVolume(0.8f);
    engine::AudioListener::SetPause(false);
    // Saving needs both conditions, a low level and discharging. The last part of the test shows
    // the same kind of level without discharging.
    facts.batteryLevel = 0.15f, facts.discharging = true;
    q.CheckBatteryStatus();
    EXPECT_TRUE(q.isBatteryLow);
    EXPECT_EQ(engine::Screen::Width(), 960);
    EXPECT_TRUE(engine::AudioListener::Pause());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0);
    // Remembered before the memory falls to 400 MB, a figure that would give Poor if the
    // adjustment were not held back.
    const Q tier = q.CurrentQuality;
    facts.freeMemoryMB = 400;
    q.AdjustQualitySettings("while saving");
    EXPECT_EQ(q.CurrentQuality, tier) << "no adjustment while the battery is low";
    facts.discharging = false;  // plugged in
    // Ending the saving also runs an adjustment, so the 400 MB ignored until now takes effect in
    // this call and the tier becomes Poor without another request.
    q.CheckBatteryStatus();
    EXPECT_FALSE(q.isBatteryLow);
    EXPECT_EQ(engine::Screen::Width(), 1920);
    EXPECT_FALSE(engine::AudioListener::Pause());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.8f);
    EXPECT_EQ(q.CurrentQuality, Q::Poor) << "the adjustment runs again";
    // A low battery that is charging is no reason to save.
    facts.batteryLevel = 0.1f, facts.discharging = false;
    q.CheckBatteryStatus();
    EXPECT_FALSE(q.isBatteryLow);
}

TEST_F(QualityAdjusterTest, TheLowMemoryWarningAppliesLowOnceWithoutAnEvent) {
    StartGame();
    QualityAdjuster& q = Adjuster();
    q.EnableQualityAdjuster = q.KeepCheckingQuality = true;
    q.CurrentQuality = Q::High;
    // Plenty of memory and a normal frame rate, so a drop to Low can come only from the warning.
    facts.freeMemoryMB = 2500;
    // The handler is registered in this frame. The count below is taken afterwards, so events from
    // the first adjustment do not disturb it.
    Frames(1);
    const int sent = Sent("LowQuality");
    q.OnLowMemory();
    EXPECT_EQ(q.CurrentQuality, Q::Low);
    EXPECT_EQ(Sent("LowQuality"), sent);
    // The tier is put back by hand to make a second reaction visible. The warning works once per
    // registration.
    q.CurrentQuality = Q::High;
    q.OnLowMemory();
    EXPECT_EQ(q.CurrentQuality, Q::High) << "the handler removed itself";
}

TEST_F(QualityAdjusterTest, ObserversHearTheTierOnceUntilReset) {
    StartGame();
    QualityAdjuster& q = Adjuster();
    q.EnableQualityAdjuster = q.KeepCheckingQuality = true;
    std::vector<Q> heard;
    q.QualityChaged.Add([&](Q level) { heard.push_back(level); });
    // The first frames bring two calls, and the remaining ones must add none: the announcement is
    // not repeated per frame.
    Frames(3);
    // Has to stop the test on failure, because heard[1] is read next.
    ASSERT_EQ(heard.size(), 2u) << "the first adjustment's tier, then the announcement";
    EXPECT_EQ(heard[1], Q::High);
    // Arms the announcement again, and the next frame makes exactly one more call.
    q.resetCustomActionCallBack();
    Frames(1);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(QualityAdjusterTest, ASecondAdjusterGoesAway) {
    StartGame();
    QualityAdjuster* first = QualityAdjuster::Instance();
    engine::GameObject* other = engine::GameObject::Create("Another");
    other->AddComponent<QualityAdjuster>();
    // The later instance removes its whole game object, not just the component, and the first one
    // stays registered. The frame gives that removal time to take effect.
    Frames(1);
    EXPECT_EQ(QualityAdjuster::Instance(), first);
    EXPECT_EQ(engine::GameObject::Find("Another"), nullptr);
}

class DeviceFactsTest : public ::testing::Test {};

TEST_F(DeviceFactsTest, TheDesktopReadsMemoryAndTheFirstBatteryAndKeepsDefaultsForWhatIsMissing) {
    testing_support::TempDir dir;
    // Figures in kB are divided by 1024 and cut to whole MB: 8000000 gives 7812 and 3072000 gives
    // 3000. The tiny MemFree shows that free memory comes from MemAvailable.
    std::ofstream(dir.File("meminfo")) << "MemTotal:        8000000 kB\nMemFree:  100 kB\nMemAvailable:    3072000 kB\n";
    std::ofstream(dir.File("status")) << "Name:\tgame\nVmRSS:\t  204800 kB\n";
    // A mains supply without a capacity file sits beside the battery, so the reader has to choose
    // by the type file and not take just any entry.
    std::filesystem::create_directories(dir.Path() / "power" / "AC");
    std::ofstream(dir.File("power/AC/type")) << "Mains\n";
    std::filesystem::create_directories(dir.Path() / "power" / "BAT0");
    std::ofstream(dir.File("power/BAT0/type")) << "Battery\n";
    std::ofstream(dir.File("power/BAT0/capacity")) << "15\n";
    std::ofstream(dir.File("power/BAT0/status")) << "Discharging\n";
    // The temperature file counts in tenths of a degree, so 312 becomes 31.2, while the capacity
    // of 15 is a percentage and becomes 0.15.
    std::ofstream(dir.File("power/BAT0/temp")) << "312\n";
    DeviceFacts facts = ReadSystemDeviceFacts(dir.File("meminfo"), dir.File("status"), dir.File("power"));
    EXPECT_EQ(facts.totalMemoryMB, 7812);
    EXPECT_EQ(facts.freeMemoryMB, 3000);
    EXPECT_EQ(facts.usedMemoryMB, 200);
    EXPECT_FLOAT_EQ(facts.batteryLevel, 0.15f);
    EXPECT_TRUE(facts.discharging);
    EXPECT_FLOAT_EQ(facts.temperature, 31.2f);

    // Nothing can be read here. Free memory is then -1, the value that makes the adjuster use
    // total minus used, and the battery counts as full and not discharging, so a desktop without
    // one never starts saving.
    DeviceFacts none = ReadSystemDeviceFacts(dir.File("missing"), dir.File("missing"), dir.File("missing"));
    EXPECT_EQ(none.freeMemoryMB, -1);
    EXPECT_EQ(none.totalMemoryMB, engine::Application::SystemMemoryMB());
    EXPECT_FLOAT_EQ(none.batteryLevel, 1);
    EXPECT_FALSE(none.discharging);
}

}  // namespace
