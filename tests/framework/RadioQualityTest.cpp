// The radio's station memory and the timer track; quality steps, clamping and the waiting panel.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "framework/BaseProfile.h"
#include "common/Services.h"
#include "framework/Preferences.h"
#include "framework/QualityManager.h"
#include "framework/RadioManager.h"
#include "framework/SoundManager.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;

class MediaTest : public testing_support::WorldTest {
protected:
    // The process state is reset before the world is built and again after it is torn down, so the
    // tests neither inherit state nor pass it on.
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
    }
    void TearDown() override {
        WorldTest::TearDown();
        testing_support::ResetProcessState();
    }
};

class RadioTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        music = GameObject::Create("BackgroundMusic")->AddComponent<BackgroundMusic>();
        radio = GameObject::Create("RadioManager")->AddComponent<RadioManager>();
        radio->m_Stations = ListAssets::Create<MusicList>();
    }
    void Station(const char* name, std::vector<float> lengths) {
        RadioStation s;
        s.Name = name;
        // The clip has 1000 samples per second, so lengths are given in seconds: 200 becomes
        // 200000 samples.
        for (float l : lengths) s.AudioClips.push_back(engine::AudioClip::Create(name, static_cast<int>(l * 1000), 1, 1000));
        radio->m_Stations->Add(s);
    }
    engine::AudioSource* Source() { return music->GetAudioSource(); }
    BackgroundMusic* music = nullptr;
    RadioManager* radio = nullptr;
};

TEST_F(RadioTest, StationResumesWhereItWouldBeNow) {
    Station("Pop", {200, 200});
    Station("Talk", {900});
    radio->EnableRadio();
    // Picks the station explicitly, so the test does not depend on the one EnableRadio chose.
    radio->currentRadioIndex = 0;
    radio->EnableStation();
    // A reference into the list, so CurrentClipIndex below shows later changes by the radio.
    RadioStation& pop = radio->m_Stations->Item(0);
    const int clip = pop.CurrentClipIndex;
    Source()->SetTime(10);
    radio->NextStation();  // Pop left 10 s into its song
    Seconds(30, 0.02f);
    radio->PrevStation();
    EXPECT_EQ(radio->currentRadioIndex, 0);
    EXPECT_EQ(pop.CurrentClipIndex, clip);
    // The song stood at 10 s and 30 s passed on the other station, so it resumes at 40 s; the
    // tolerance allows for the frame steps.
    EXPECT_NEAR(Source()->Time(), 40, 0.05f);
    EXPECT_TRUE(Source()->IsPlaying());

    // Back after 200 s: the song would have ended, another one plays.
    radio->NextStation();
    // Left at about 40 s, the song would now be at 240 s, past its 200 s. With two clips, the
    // station has to be on the other one.
    Seconds(200, 0.05f);
    radio->PrevStation();
    EXPECT_NE(pop.CurrentClipIndex, clip);
}

TEST_F(RadioTest, EmptyStationsShortClipsAndOneClip) {
    radio->EnableRadio();  // no stations at all
    // The radio counts as on even with nothing to play, and changing stations on an empty list
    // must do no harm.
    EXPECT_TRUE(radio->isPlay);
    radio->NextStation();
    radio->PrevStation();
    Station("Silent", {});
    Station("Short", {1.0f});
    radio->currentRadioIndex = 0;
    radio->EnableStation();
    EXPECT_FALSE(Source()->IsPlaying());
    radio->NextStation();  // a clip under the 1.5 s offset starts at 0
    EXPECT_TRUE(Source()->IsPlaying());
    EXPECT_FLOAT_EQ(Source()->Time(), 0);
    EXPECT_FALSE(std::isnan(Source()->Time()));
    // The range holds a single index, so there is no other to switch to and the call must still
    // end and give 0.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RadioManager::GetRandomIndex(0, 1, 0), 0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Exception), 0);
}

TEST_F(RadioTest, TimerTrackBlocksTheRadioAndGivesItBack) {
    Station("Pop", {100});
    music->TimeQuestClip = engine::AudioClip::Create("Timer", 5000, 1, 1000);
    bool inCar = false;
    // The lambda captures inCar by reference, so changing the variable later changes what the
    // radio code is told.
    testing_support::JoinFake<testing_support::RadioHudFake>(Services::Current().radio).inRadioVehicle = [&] { return inCar; };
    music->PlayTimeQuestClip();
    radio->EnableRadio();  // getting into a car during the quest
    // While the timer track plays, switching the radio on is refused and the looping clip stays.
    EXPECT_FALSE(radio->isPlay);
    EXPECT_EQ(Source()->Clip(), music->TimeQuestClip);
    EXPECT_TRUE(Source()->Loop());
    // The vehicle is asked about when the track stops, so being in a car by then is enough to turn
    // the radio on.
    inCar = true;
    music->StopTimeQuestClip();
    EXPECT_TRUE(radio->isPlay);
    EXPECT_FALSE(Source()->Loop());
    EXPECT_NE(Source()->Clip(), music->TimeQuestClip);
}

TEST_F(RadioTest, MusicVolumeHasTheFactorFromTheStart) {
    EXPECT_FLOAT_EQ(Source()->Volume(), 0.5f);
    SoundManager::instance().SetMusicValue(0.6f);
    // The source plays at half the set value: 0.6 * 0.5 = 0.3. The 0.5 above shows the factor at
    // work before any value is set.
    EXPECT_FLOAT_EQ(Source()->Volume(), 0.3f);
}

TEST_F(RadioTest, NoMenuMusicOutsideTheMenuOrBeforeTheBenchmark) {
    music->Clips = {engine::AudioClip::Create("Menu", 3000, 1, 1000)};
    music->HasPlayClips();
    EXPECT_FALSE(music->playClips);
    // Lets a few frames pass, so music that started late would be caught as well.
    Frames(3, 0.02f);
    EXPECT_FALSE(Source()->IsPlaying());
}

// ---- quality ----

class QualityTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        GameObject* controller = GameObject::Create("Waiting");
        // The panel is a child of the controller and starts hidden. The controller's own object
        // stays active, so it can run the wait and show the panel.
        panel = GameObject::Create("Panel", &controller->transform());
        panel->SetActive(false);
        waiting = controller->AddComponent<WaitingPanelController>();
        waiting->PanelWaiting = engine::Ref<GameObject>(panel);
        camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
        // Supplies the test's camera through the service; the member is read at the time of the
        // call.
        testing_support::JoinFake<testing_support::CameraViewFake>(Services::Current().cameraView).camera = [this] { return camera; };
    }
    GameObject* panel = nullptr;
    WaitingPanelController* waiting = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(QualityTest, FirstStartDefaults) {
    EXPECT_EQ(QualityManager::m_ShaderLod, 900);
    GameObject::Create("QualityManager")->AddComponent<QualityManager>();
    Frames(1);
    EXPECT_TRUE(panel->ActiveSelf());
    // The wait lasts about 2 s and the panel closes about 1 s after it, so 3.1 s covers both.
    Seconds(3.1f);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(QualityManager::QualityLevel(), 6);
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Low);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 6);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 180);
    EXPECT_FALSE(engine::RenderSettings::Fog());
    EXPECT_EQ(engine::Shader::GlobalMaximumLod(), 600);
    EXPECT_EQ(QualityManager::CountVehicles(), 5);
    EXPECT_EQ(QualityManager::CountPedestrians(), 5);
}

TEST_F(QualityTest, StepsAndOutOfRangeLevels) {
    struct Case {
        int level, stored, farClip, lod;
        // A value of -1 marks fog as off. Otherwise the fog ends at half the far clip distance, as
        // in 250 / 2 = 125. Levels 5 and 10 lie outside 6 to 9, and both end up as 6.
        float fogEnd;
    } cases[] = {{5, 6, 180, 600, -1}, {10, 6, 180, 600, -1}, {7, 7, 250, 700, 125}, {8, 8, 450, 800, 225}, {9, 9, 650, 900, 325}};
    for (const Case& c : cases) {
        QualityManager::ChangeQuality(c.level, true);
        // Long enough for the 2 s wait, after which the new level takes effect; the further 1.1 s
        // at the end of the loop lets the panel close before the next case.
        Seconds(2.1f);
        EXPECT_EQ(QualityManager::QualityLevel(), c.stored) << c.level;
        EXPECT_EQ(QualityManager::FarClipPlane(), c.farClip) << c.level;
        EXPECT_EQ(QualityManager::m_ShaderLod, c.lod) << c.level;
        EXPECT_FLOAT_EQ(camera->FarClipPlane(), static_cast<float>(c.farClip)) << c.level;
        EXPECT_EQ(engine::RenderSettings::Fog(), c.fogEnd > 0) << c.level;
        if (c.fogEnd > 0) {
            EXPECT_FLOAT_EQ(engine::RenderSettings::FogEndDistance(), c.fogEnd) << c.level;
        }
        Seconds(1.1f);
    }
}

TEST_F(QualityTest, StoredValuesOutOfRangeFallBackWithALog) {
    // Written past the manager, as a damaged profile would hold it. The level falls back to the
    // lowest, while a far clip of 5000 falls back to the largest, 650.
    BaseProfile::StoreValue<int32_t>(42, "QualityLevel");
    BaseProfile::StoreValue<int32_t>(5000, "FarClipPlane");
    EXPECT_EQ(QualityManager::QualityLevel(), 6) << "an unknown level is Low, not the top one";
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Low);
    EXPECT_EQ(QualityManager::FarClipPlane(), 650);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "QualityLevel 42"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "FarClipPlane 5000"));
}

TEST_F(QualityTest, CountsClampToThreeAndTen) {
    // Pairs of requested and stored count: 0 is raised to 3, 11 is lowered to 10, and values in
    // between stay.
    for (auto [value, stored] : {std::pair{0, 3}, std::pair{4, 4}, std::pair{11, 10}, std::pair{3, 3}}) {
        QualityManager::SetCountVehicles(value);
        QualityManager::SetCountPedestrians(value);
        EXPECT_EQ(QualityManager::CountVehicles(), stored);
        EXPECT_EQ(QualityManager::CountPedestrians(), stored);
    }
}

TEST_F(QualityTest, TwoQuickWaitsRunOnlyTheSecond) {
    int first = 0, second = 0;
    waiting->StartWaiting([&] { ++first; });
    Seconds(1);
    // Starts 1 s into the first wait and replaces it. By the check below 3.05 s have passed, so
    // the first callback would have run if it were still pending.
    waiting->StartWaiting([&] { ++second; });
    engine::Time::SetTimeScale(0);  // real time: the wait runs while the game is paused
    Seconds(2.05f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The callback runs while the panel is still up; it closes about 1 s later.
    EXPECT_TRUE(panel->ActiveSelf());
    Seconds(1.0f);
    EXPECT_FALSE(panel->ActiveSelf());
    engine::Time::SetTimeScale(1);
}

TEST_F(QualityTest, MidAfterTheSliderAndZombieFog) {
    GameObject::Create("QualityManager")->AddComponent<QualityManager>();
    QualityManager::ChangeQuality(9, true);
    Seconds(3.1f);
    QualityManager::Instance().ChangeCameraCliping(600.7f);
    // The fraction is cut off, not rounded: 600.7 is stored as 600, and the fog ends at 600 / 2 =
    // 300.
    EXPECT_EQ(QualityManager::FarClipPlane(), 600);
    EXPECT_FLOAT_EQ(engine::RenderSettings::FogEndDistance(), 300);
    // A later quality step overrides the distance set by the slider and brings back its own 250
    // and 125.
    QualityManager::ChangeQuality(QualityLvls::Mid, true);
    Seconds(2.1f);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 250);
    EXPECT_FLOAT_EQ(engine::RenderSettings::FogEndDistance(), 125);

    Preferences::SetIsZombieMode(1);
    // Outside zombie mode this level switches fog off, as the Low cases above show.
    QualityManager::ChangeQuality(QualityLvls::Low, true);
    Seconds(3.1f);
    EXPECT_TRUE(engine::RenderSettings::Fog());  // zombie mode keeps its own fog
    Preferences::SetIsZombieMode(0);
}

// Instance() throws when there is no manager and does not create one, whereas the static calls,
// such as ChangeQuality above, work without it.
TEST_F(QualityTest, InstanceWithoutManagerRaises) {
    EXPECT_THROW(QualityManager::Instance(), engine::NotInitialized);
}

}  // namespace
