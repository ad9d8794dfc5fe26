// The game scene's sound and quality managers, and the benchmark scene played headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/AudioQuality.h"
#include "content/PerformanceScene.h"
#include "content/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/core/Scene.h"
#include "engine/render/Shader.h"
#include "framework/PerformanceDetecting.h"
#include "framework/QualityManager.h"
#include "framework/RadioManager.h"
#include "framework/SoundManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {

// Runs real content scenes without a window. The device probe is a process-wide object that these
// tests replace with fixed memory and a fake clock, so the fixture keeps the one it found and puts
// it back afterwards. The scene tests then depend on simulated frames and not on the speed of the
// machine.
class AudioQualitySceneTest : public testing_support::WorldTest {
protected:
    // The saved probe is taken last, after the process state has been reset, so what TearDown
    // restores is the one in force after that reset. Scenes are registered here because the tests
    // load them by name.
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        content::RegisterScenes();
        saved = PerformanceDevice::Current();
    }
    // The probe goes back first: the clock installed by Device captures this fixture and must not
    // stay in the process-wide slot once the fixture is gone.
    void TearDown() override {
        PerformanceDevice::Set(saved);
        WorldTest::TearDown();
        testing_support::ResetProcessState();
    }
    engine::Scene Active() { return world().Scenes().GetActiveScene(); }
    // Looks the path up below BenchmarkUI on every call, so no pointer is carried over a scene
    // change. Gives null when the root or the child is missing, for example once another scene has
    // replaced the benchmark.
    static engine::GameObject* Ui(const char* path) {
        engine::GameObject* root = engine::GameObject::Find("BenchmarkUI");
        engine::Transform* t = root ? root->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // A missing object fails the test but returns only from this helper; the calling test runs on.
    static void Click(const char* path) {
        engine::GameObject* o = Ui(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<engine::Button>()->Click();
    }
    // Starts from a copy of the current probe, so only memory and clock change. Each clock read
    // adds 1 ms: the first gives 1.0, the second 2.0, and two neighbouring reads always measure 1
    // ms of work.
    void Device(int memory) {
        PerformanceDevice device = PerformanceDevice::Current();
        device.memoryMB = [memory] { return memory; };
        device.nowMilliseconds = [this] { return clock += 1.0; };  // 1 ms of work per step
        PerformanceDevice::Set(device);
    }
    PerformanceDevice saved;
    double clock = 0;
};

TEST_F(AudioQualitySceneTest, GameScenePlaysEverySoundTypeAndAppliesQuality) {
    world().Scenes().LoadScene(content::kGameScene);
    PointSoundManager* sounds = PointSoundManager::Instance();
    ASSERT_NE(sounds, nullptr);
    for (const AudioClipConfig& entry : sounds->AudioClips) {
        ASSERT_NE(entry.clip, nullptr) << entry.name;  // every generated clip loads
        // The assertions stop at the first entry that fails, and the entry's name in the message
        // tells which one it was.
        engine::GameObject* played = sounds->PlaySoundAtPoint(engine::Vector3::Zero(), entry.type);
        ASSERT_NE(played, nullptr) << entry.name;
        EXPECT_TRUE(played->GetComponent<engine::AudioSource>()->IsPlaying());
    }
    ASSERT_NE(RadioManager::Instance(), nullptr);
    EXPECT_EQ(RadioManager::Instance()->m_Stations->Count(), 2);
    EXPECT_NE(BackgroundMusic::instance(), nullptr);
    EXPECT_NO_THROW(QualityManager::Instance());
    // 3.5 seconds in steps of 0.02 is about 175 frames; the quality limit and the panel are looked
    // at only after them.
    Seconds(3.5f, 0.02f);  // behind the waiting panel
    EXPECT_EQ(engine::Shader::GlobalMaximumLod(), 600);
    engine::Transform* panel = engine::GameObject::Find("HUD")->transform().Find("PausePanel/SettingsPanel/WaitingPanel");
    ASSERT_NE(panel, nullptr);
    // Reads the panel's own flag, so a closed parent such as the settings panel can't make this
    // pass.
    EXPECT_FALSE(panel->gameObject().ActiveSelf());
    EXPECT_NE(engine::GameObject::Find("AudioSorses"), nullptr);  // the ambient zones set up
}

TEST_F(AudioQualitySceneTest, BenchmarkSceneConcludesAndGoesOn) {
    PerformanceDevice device = PerformanceDevice::Current();
    device.memoryMB = [] { return 2048; };
    double clock = 0;
    // This local clock hides the fixture's member and is captured by reference, so the scene may
    // read it only while this test body runs.
    device.nowMilliseconds = [&clock] { return clock += 1.0; };  // 1 ms of work per step
    PerformanceDevice::Set(device);
    world().Scenes().LoadScene(content::kPerformanceScene);
    // Eight seconds at 60 frames a second is about 480 frames, enough for the check to finish and
    // the menu to load.
    Seconds(8, 1.0f / 60.0f);
    EXPECT_TRUE(PerformanceDetecting::Detected());
    EXPECT_GE(QualityManager::QualityLevel(), 7);  // 60 frames a second and a quick processor
    EXPECT_EQ(world().Scenes().GetActiveScene().Name(), content::kMenuScene);
}

// The very first start goes through the device check, which picks the step, stores its result
// and opens the menu.
TEST_F(AudioQualitySceneTest, TheFirstStartChecksTheDeviceOnItsScreenThenPlays) {
    // The probe is in place before the load, so the check never sees the real machine's memory.
    Device(2048);
    world().Scenes().LoadScene(content::kStartupScene);
    Seconds(1);
    // An assertion, because the lookups below need the benchmark screen.
    ASSERT_EQ(Active().Name(), content::kPerformanceScene);
    Seconds(1);
    engine::GameObject* bar = Ui("ProgressBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->ActiveInHierarchy());
    // One second in, the check is still running: the test only wants the text to have left its
    // starting value, not to match an exact percentage.
    EXPECT_NE(Ui("ProgressText")->GetComponent<engine::Text>()->GetText(), "0%");
    EXPECT_EQ(Ui("Memory")->GetComponent<engine::Text>()->GetText(), "2048");
    EXPECT_FALSE(Ui("DebugOverlay")->ActiveSelf()) << "the overlay is a development aid";
    // Brings the total to eight seconds, the same time the directly loaded benchmark gets above.
    Seconds(6);
    EXPECT_EQ(Active().Name(), content::kMenuScene);
    EXPECT_TRUE(PerformanceDetecting::Detected());
    EXPECT_GE(QualityManager::QualityLevel(), 7);
}

// Too slow: the panel's buttons go on. The bonus game stores nothing, so the next menu start checks
// again; playing anyway stores the result and opens the menu, which then stays.
TEST_F(AudioQualitySceneTest, TheTooSlowPanelsButtonsGoOnAndOnlyPlayingAnywayIsRemembered) {
    // With 300 MB the result panel is up after two frames, without the seconds-long run that 2048
    // MB gets.
    Device(300);
    world().Scenes().LoadScene(content::kPerformanceScene);
    Frames(2);
    ASSERT_NE(Ui("ResultPanel"), nullptr);
    EXPECT_TRUE(Ui("ResultPanel")->ActiveSelf());
    Click("ResultPanel/PlayBonusGame");
    Frames(2);
    EXPECT_EQ(Active().Name(), content::kGameScene);
    EXPECT_FALSE(PerformanceDetecting::Detected());

    world().Scenes().LoadScene(content::kMenuScene);
    Frames(3);
    ASSERT_EQ(Active().Name(), content::kPerformanceScene) << "the menu sends an unchecked start to the check";
    Frames(2);
    Click("ResultPanel/PlayAnyway");
    Frames(3);
    EXPECT_TRUE(PerformanceDetecting::Detected());
    EXPECT_EQ(Active().Name(), content::kMenuScene);
    // The same load that led to the check a moment ago now has to stay on the menu, which shows
    // that the stored result is what decides.
    world().Scenes().LoadScene(content::kMenuScene);
    Frames(3);
    EXPECT_EQ(Active().Name(), content::kMenuScene);
}

TEST_F(AudioQualitySceneTest, ADevelopmentBuildDrawsTheChecksDebugLines) {
    // Set before the load, so the scene starts up with the flag on; without it the overlay stays
    // off, as the first-start test expects.
    engine::Application::SetDevelopmentBuild(true);
    Device(300);
    world().Scenes().LoadScene(content::kPerformanceScene);
    Frames(2);
    engine::GameObject* overlay = Ui("DebugOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->ActiveInHierarchy());
    std::vector<std::string> lines;
    for (auto* text : overlay->GetComponentsInChildren<engine::Text>()) lines.push_back(text->GetText());
    // Comparing whole vectors checks order and number too: three lines, each found twice in a row,
    // make six texts. The 300 is the memory given to Device.
    const std::vector<std::string> expected{"Result: NaN", "Result: NaN", "Test ended: 0", "Test ended: 0", "RAM: 300", "RAM: 300"};
    EXPECT_EQ(lines, expected) << "each line over its shadow";
}

}  // namespace
