// The game scene's sound and quality managers, and the benchmark scene played headless.
#include <gtest/gtest.h>

#include "content/AudioQuality.h"
#include "content/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Shader.h"
#include "framework/PerformanceDetecting.h"
#include "framework/QualityManager.h"
#include "framework/RadioManager.h"
#include "framework/SoundManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {

class AudioQualitySceneTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        content::RegisterScenes();
        saved = PerformanceDevice::Current();
    }
    void TearDown() override {
        PerformanceDevice::Set(saved);
        WorldTest::TearDown();
        testing_support::ResetProcessState();
    }
    PerformanceDevice saved;
};

TEST_F(AudioQualitySceneTest, GameScenePlaysEverySoundTypeAndAppliesQuality) {
    world().Scenes().LoadScene(content::kGameScene);
    PointSoundManager* sounds = PointSoundManager::Instance();
    ASSERT_NE(sounds, nullptr);
    for (const AudioClipConfig& entry : sounds->AudioClips) {
        ASSERT_NE(entry.clip, nullptr) << entry.name;  // every generated clip loads
        engine::GameObject* played = sounds->PlaySoundAtPoint(engine::Vector3::Zero(), entry.type);
        ASSERT_NE(played, nullptr) << entry.name;
        EXPECT_TRUE(played->GetComponent<engine::AudioSource>()->IsPlaying());
    }
    ASSERT_NE(RadioManager::Instance(), nullptr);
    EXPECT_EQ(RadioManager::Instance()->m_Stations->Count(), 2);
    EXPECT_NE(BackgroundMusic::instance(), nullptr);
    EXPECT_NO_THROW(QualityManager::Instance());
    Seconds(3.5f, 0.02f);  // behind the waiting panel
    EXPECT_EQ(engine::Shader::GlobalMaximumLod(), 600);
    engine::Transform* panel = engine::GameObject::Find("UI")->transform().Find("WaitingPanelController/WaitingPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject().ActiveSelf());
    EXPECT_NE(engine::GameObject::Find("AudioSorses"), nullptr);  // the ambient zones set up
}

TEST_F(AudioQualitySceneTest, BenchmarkSceneConcludesAndGoesOn) {
    PerformanceDevice device = PerformanceDevice::Current();
    device.memoryMB = [] { return 2048; };
    double clock = 0;
    device.nowMilliseconds = [&clock] { return clock += 1.0; };  // 1 ms of work per step
    PerformanceDevice::Set(device);
    world().Scenes().LoadScene(content::kPerformanceScene);
    Seconds(8, 1.0f / 60.0f);
    EXPECT_TRUE(PerformanceDetecting::Detected());
    EXPECT_GE(QualityManager::QualityLevel(), 7);  // 60 frames a second and a quick processor
    EXPECT_EQ(world().Scenes().GetActiveScene().Name(), content::kGameScene);
}

}  // namespace
