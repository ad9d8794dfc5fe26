// The pause panel's settings and credits, the car radio's panel and the timer track, in the game
// scene, played through the panels' own buttons, toggles and sliders.
#include <gtest/gtest.h>

#include "tests/content/StartVehiclesWait.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "city/TrafficDriver.h"
#include "city/TrafficManager.h"
#include "content/RadioPanel.h"
#include "content/SettingsPanels.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/BaseProfile.h"
#include "framework/PoolManager.h"
#include "framework/QualityManager.h"
#include "framework/RadioManager.h"
#include "framework/SoundManager.h"
#include "missions/QwestTimerManager.h"
#include "tests/content/GameSceneFixture.h"
#include "ui/GameplayUtils.h"
#include "ui/UIGame.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleSpecific.h"
#include "weapons/TargetManager.h"

namespace {
using engine::GameObject;

// Works the settings, credits, radio and timer track in the loaded game scene the way a player
// would, then reads the outcome back from the managers, the stored profile and the engine's audio
// and render state. The fixture's helpers find widgets by path below a named root object. The
// settings and credits tests go through OpenSettings, which pauses the game first. The radio and
// timer tests instead wait for the start vehicles to be placed, then seat the player in a parked
// car and follow the shared background music source.
class SettingsScenario : public testing_support::GameSceneScenario {
protected:
    // The root is looked up by name in the scene and the rest of the path from its transform. The
    // second step also reaches inactive children: the radio test gets its closed panel this way. A
    // miss at either step gives nullptr.
    static GameObject* Under(const char* parent, const char* path) {
        GameObject* root = GameObject::Find(parent);
        engine::Transform* t = root ? root->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // The name may go on as a path, as in "QualityUltra/Selected", because it is simply appended
    // to the card's path.
    static GameObject* Setting(const char* name) { return Under("PausePanel", (std::string("SettingsPanel/Card/") + name).c_str()); }
    // A missing object and a missing component both give nullptr, so callers assert the result
    // before using it.
    template <class T>
    static T* SettingPart(const char* name) {
        GameObject* o = Setting(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // An ASSERT here leaves just this helper, not the calling test: the failure is recorded and
    // the test runs on. The same holds for Flip and OpenSettings.
    static void Click(GameObject* o) {
        ASSERT_NE(o, nullptr);
        auto* button = o->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << o->Name();
        button->Click();
    }
    // Sends a pointer click to the toggle instead of writing its value, so the toggle itself turns
    // the tap into a change.
    static void Flip(engine::Toggle* toggle) {
        ASSERT_NE(toggle, nullptr);
        engine::PointerEventData click;
        toggle->OnPointerClick(click);
    }
    // Pause and open the settings from the pause card.
    void OpenSettings() {
        // The settings button sits on the pause card, so the game is paused before the button is
        // clicked.
        UIGame::Instance()->PauseGame();
        Click(Under("PausePanel", "PauseCard/SettingsButton"));
        Frames(1);
        GameObject* settings = Under("PausePanel", content::kSettingsPanel);
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->ActiveInHierarchy());
    }
    // Looks the source up among the sounds the listener reports as audible. A source that is not
    // there gives -1, which keeps "not mixed" apart from "mixed at gain 0"; a check for a gain
    // above 0 fails on both.
    static float Gain(const engine::AudioSource* source) {
        for (const engine::AudibleSound& sound : engine::AudioListener::Audible())
            if (sound.source.Get() == source) return sound.gain;
        return -1;
    }
    // Asks the pool for cars in use, up to 64, and takes the first one with no TrafficDriver below
    // it. The pointer stays the pool's; nullptr means each car returned had a driver.
    DrivableCar* AParkedCar() {
        DrivableCar* inUse[64] = {};
        const int n = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
        for (int i = 0; i < n; ++i)
            if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true)) return inUse[i];
        return nullptr;
    }
    static std::string StationShown() {
        GameObject* name = Under("HUD", "RadioPanel/StationName");
        return name ? name->GetComponent<engine::Text>()->GetText() : "";
    }
};

TEST_F(SettingsScenario, VolumesSetOnThePanelAreStoredAndReachTheMixer) {
    OpenSettings();
    auto* soundSlider = SettingPart<engine::Slider>("SoundSlider");
    auto* soundToggle = SettingPart<engine::Toggle>("SoundToggle");
    auto* musicSlider = SettingPart<engine::Slider>("MusicSlider");
    ASSERT_TRUE(soundSlider && soundToggle && musicSlider);
    EXPECT_FLOAT_EQ(soundSlider->Value(), 1);
    EXPECT_TRUE(soundToggle->IsOn());

    soundSlider->SetValue(0.3f);
    musicSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(SoundManager::instance().GetSoundValue(), 0.3f);
    // The fallback of 1 differs from the expected value, so a volume that was never stored fails
    // here.
    EXPECT_FLOAT_EQ(BaseProfile::ResolveValue<float>("SoundVolume", 1), 0.3f);
    EXPECT_FLOAT_EQ(BaseProfile::ResolveValue<float>("MusicVolume", 1), 0.4f);
    // Off sets 0 and takes the slider down; on again comes back at half when nothing was left.
    Flip(soundToggle);
    // The toggle and the slider share one value: switching off must show both in the manager and
    // on the slider.
    EXPECT_FLOAT_EQ(SoundManager::instance().GetSoundValue(), 0);
    EXPECT_FLOAT_EQ(soundSlider->Value(), 0);
    Flip(soundToggle);
    EXPECT_FLOAT_EQ(SoundManager::instance().GetSoundValue(), 0.5f);
    EXPECT_FLOAT_EQ(soundSlider->Value(), 0.5f);
    // Moves on from the 0.5 the toggle restored, so the mixer and the reload checks below have 0.3
    // to look for. A slider above 0 must leave the toggle on.
    soundSlider->SetValue(0.3f);
    EXPECT_TRUE(soundToggle->IsOn());

    // Back leads from the settings to the pause card, where the resume button is, so the clicks
    // have to come in this order.
    Click(Setting("SettingsBack"));
    Click(Under("PausePanel", "PauseCard/ResumeButton"));
    Frames(2);
    ASSERT_FALSE(GameplayUtils::OnPause());
    // A sound played now is mixed at the new volume: the manager's 0.8 x 0.3.
    GameObject* played = PointSoundManager::Instance()->PlaySoundAtPoint(engine::Vector3::Zero(), TypeOfSound::Explosion);
    ASSERT_NE(played, nullptr);
    // The listener's list is read after a frame has run with the new sound in it.
    Frames(1);
    // 0.8 x 0.3 = 0.24, so a gain between 0.23 and 0.25 passes. At the starting volume of 1 it
    // would be 0.8.
    EXPECT_NEAR(Gain(played->GetComponent<engine::AudioSource>()), 0.8f * 0.3f, 0.01f);
    // The music source carries half the music volume.
    EXPECT_NEAR(BackgroundMusic::instance()->GetAudioSource()->Volume(), 0.5f * 0.4f, 1e-4f);

    // The next run reads what was stored.
    SoundManager::DestroyInstance();
    // The instance was just destroyed, so these values come from the stored profile and not from
    // memory.
    EXPECT_FLOAT_EQ(SoundManager::instance().GetSoundValue(), 0.3f);
    EXPECT_FLOAT_EQ(SoundManager::instance().GetMusicValue(), 0.4f);
}

TEST_F(SettingsScenario, QualityStepsAndTheDrawDistanceApplyAndComeBackWithTheNextGame) {
    Seconds(3.5f);  // the start's own waiting panel is over
    OpenSettings();
    Click(Setting("QualityUltra"));
    GameObject* waiting = Under("HUD", "PausePanel/SettingsPanel/WaitingPanel");
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->ActiveSelf()) << "the notice shows while the level is applied, also while paused";
    // Long enough for the level to be applied, yet the notice is not checked as gone until 1.5
    // seconds later, 3.7 seconds after the click.
    Seconds(2.2f);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 9);
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 650);
    EXPECT_TRUE(engine::RenderSettings::Fog());
    // The fog ends at half the draw distance: 650 / 2 = 325, and 400 / 2 = 200 further down.
    EXPECT_FLOAT_EQ(engine::RenderSettings::FogEndDistance(), 325);
    // Exactly one of the four steps may carry the mark, so the loop also checks that the other
    // three are off.
    for (const char* step : {"QualityLow", "QualityMid", "QualityHigh", "QualityUltra"})
        EXPECT_EQ(Setting((std::string(step) + "/Selected").c_str())->ActiveSelf(), std::string(step) == "QualityUltra") << step;
    auto* distance = SettingPart<engine::Slider>("DrawDistance");
    ASSERT_NE(distance, nullptr);
    EXPECT_FLOAT_EQ(distance->Value(), 650);
    // The fraction is cut off, not rounded: 400.6 gives 400, where rounding would give 401.
    distance->SetValue(400.6f);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 400);
    EXPECT_FLOAT_EQ(engine::RenderSettings::FogEndDistance(), 200);
    Seconds(1.5f);
    EXPECT_FALSE(waiting->ActiveSelf());

    // The next game applies the stored step and distance behind its waiting panel.
    engine::QualitySettings::SetQualityLevel(0);
    // The engine's level was set to 0 just before, so the 9 found after loading can come only from
    // the stored step.
    world().Scenes().LoadScene(content::kGameScene);
    Seconds(3.5f);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 9);
    // The camera is fetched again because the earlier pointer belongs to the scene that was
    // replaced.
    ASSERT_NE(engine::Camera::Main(), nullptr);
    // The distance set by hand wins over the 650 that came with the Ultra step.
    EXPECT_FLOAT_EQ(engine::Camera::Main()->FarClipPlane(), 400);
    OpenSettings();
    EXPECT_FLOAT_EQ(SettingPart<engine::Slider>("DrawDistance")->Value(), 400);
    EXPECT_TRUE(Setting("QualityUltra/Selected")->ActiveSelf());
}

TEST_F(SettingsScenario, AutoAimSwitchShowsAndStoresTheChoice) {
    TargetManager* targeting = TargetManager::Instance();
    ASSERT_NE(targeting, nullptr);
    ASSERT_TRUE(targeting->UseAutoAim()) << "a first run aims automatically";
    OpenSettings();
    auto* toggle = SettingPart<engine::Toggle>("AutoAimToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn());
    Flip(toggle);
    EXPECT_FALSE(targeting->UseAutoAim());
    // The fallback is the opposite of the expected value, here and after the second flip, so a
    // missing key cannot pass as a stored choice.
    EXPECT_FALSE(BaseProfile::ResolveValue<bool>(TargetManager::AutoAimKey, true));
    Flip(toggle);
    EXPECT_TRUE(targeting->UseAutoAim());
    EXPECT_TRUE(BaseProfile::ResolveValue<bool>(TargetManager::AutoAimKey, false));
}

// The traffic slider sets both stored limits and the traffic's; a limit changed elsewhere moves it.
TEST_F(SettingsScenario, TheTrafficSliderSetsTheVehicleAndPedestrianLimits) {
    OpenSettings();
    auto* slider = SettingPart<engine::Slider>("TrafficDensity");
    ASSERT_NE(slider, nullptr);
    // Two limits share one slider; on opening it shows the pedestrian one.
    EXPECT_FLOAT_EQ(slider->Value(), static_cast<float>(QualityManager::CountPedestrians()));
    slider->SetValue(7);
    EXPECT_EQ(QualityManager::CountVehicles(), 7);
    EXPECT_EQ(QualityManager::CountPedestrians(), 7);
    // The limits must reach the running traffic as well as the stored settings, so the manager has
    // to exist before its fields are read.
    ASSERT_TRUE(TrafficManager::IsInitialized());
    EXPECT_EQ(TrafficManager::Instance().MaxCountVehicles, 7);
    EXPECT_EQ(TrafficManager::Instance().MaxCountPedestrians, 7);
    QualityManager::SetCountPedestrians(4);
    // The slider follows the pedestrian limit without writing back. If this move counted as the
    // player's, the vehicle limit would drop from 7 to 4 too.
    EXPECT_FLOAT_EQ(slider->Value(), 4);
    EXPECT_EQ(QualityManager::CountVehicles(), 7) << "only the slider moves both";
}

TEST_F(SettingsScenario, CreditsListTheStationsAndTracksAndEscLeavesNoPageOverTheGame) {
    OpenSettings();
    Click(Setting("CreditsButton"));
    Frames(1);
    GameObject* content = Under("PausePanel", "CreditsPanel/Card/CreditsContent");
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->ActiveInHierarchy());
    // Collects the first text found under each child in child order, so the comparison covers the
    // order of the rows as well as their wording.
    std::vector<std::string> rows;
    for (int i = 0; i < content->transform().ChildCount(); ++i)
        rows.push_back(content->transform().GetChild(i)->gameObject().GetComponentInChildren<engine::Text>()->GetText());
    // A station's name comes first and its tracks follow: two stations with two tracks each make
    // six rows.
    const std::vector<std::string> expected{"CITY POP", "RadioCityPop1", "RadioCityPop2", "HARBOUR FM", "RadioHarbour1", "RadioHarbour2"};
    EXPECT_EQ(rows, expected);

    // The pause key closes everything; the next pause opens on the card again.
    UIGame::Instance()->TogglePausePanel();
    EXPECT_FALSE(GameplayUtils::OnPause());
    // Looking up by name finds nothing once the page is closed, which is how the checks below tell
    // an open page from a closed one.
    EXPECT_EQ(GameObject::Find("CreditsContent"), nullptr);
    UIGame::Instance()->PauseGame();
    EXPECT_NE(GameObject::Find("ResumeButton"), nullptr);
    EXPECT_EQ(GameObject::Find(content::kCreditsPanel), nullptr);
    EXPECT_EQ(GameObject::Find(content::kSettingsPanel), nullptr);
}

TEST_F(SettingsScenario, TheRadioShowsItsStationInACarAndTheRadioAxisChangesIt) {
    // AParkedCar searches the cars in use, so the start vehicles have to be placed before it is
    // called.
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    DrivableCar* car = AParkedCar();
    ASSERT_TRUE(pim && car);
    GameObject* panel = Under("HUD", content::kRadioPanel);
    ASSERT_NE(panel, nullptr);
    // On foot the radio panel is closed; entering the car opens it.
    EXPECT_FALSE(panel->ActiveSelf());
    pim->InstantEnterVehicle(car, false);
    Frames(2);
    RadioManager* radio = RadioManager::Instance();
    ASSERT_NE(radio, nullptr);
    ASSERT_TRUE(radio->isPlay);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    const int first = radio->currentRadioIndex;
    EXPECT_EQ(StationShown(), radio->m_Stations->Item(first).Name);
    auto* logo = Under("HUD", "RadioPanel/Logo")->GetComponent<engine::Image>();
    EXPECT_EQ(logo->GetSprite().name, radio->m_Stations->Item(first).LogoSprite.name);
    engine::AudioSource* music = BackgroundMusic::instance()->GetAudioSource();
    ASSERT_TRUE(music->IsPlaying());
    // A source can be playing and still not be heard, so the gain in the mix is checked too.
    EXPECT_GT(Gain(music), 0) << "the station is heard";

    // The key (or the panel's arrow) holds the axis; the station changes when it is let go.
    engine::VirtualInput::SetAxis(RadioManager::RadioAxis, 1);
    // Several frames with the axis held must not change the station, or a long press would run
    // through the list.
    Frames(3);
    EXPECT_EQ(radio->currentRadioIndex, first);
    engine::VirtualInput::SetAxisZero(RadioManager::RadioAxis);
    Frames(1);
    const int second = radio->currentRadioIndex;
    // With two stations the index wraps: 0 goes to 1, and 1 goes back to 0.
    EXPECT_EQ(second, (first + 1) % 2);
    EXPECT_EQ(StationShown(), radio->m_Stations->Item(second).Name);
    // Any of the new station's clips will do, since the test does not fix which song comes first.
    const auto& clips = radio->m_Stations->Item(second).AudioClips;
    EXPECT_NE(std::find(clips.begin(), clips.end(), music->Clip()), clips.end()) << "the new station's song plays";

    engine::PointerEventData touch;
    auto* back = Under("HUD", "RadioPanel/RadioPrev")->GetComponent<content::RadioTuneButton>();
    // Press and release each get a frame of their own, so the radio sees the axis held before it
    // sees it let go.
    back->OnPointerDown(touch);
    Frames(1);
    back->OnPointerUp(touch);
    Frames(1);
    EXPECT_EQ(radio->currentRadioIndex, first) << "the arrow on the panel tunes back";

    pim->GetOutFromVehicle(false);
    Frames(2);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(SettingsScenario, ATimedQuestPlaysTheTimerTrackInPlaceOfTheRadio) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    DrivableCar* car = AParkedCar();
    QwestTimerManager* timer = QwestTimerManager::Instance();
    ASSERT_TRUE(pim && car && timer);
    BackgroundMusic* music = BackgroundMusic::instance();
    engine::AudioSource* source = music->GetAudioSource();
    // The countdown starts on foot, so the timer track already holds the music source when the
    // player gets into the car.
    timer->StartCountdown(60, nullptr);
    EXPECT_EQ(source->Clip(), music->TimeQuestClip);
    EXPECT_TRUE(source->IsPlaying());
    // The track loops for as long as the countdown runs; the radio's songs do not, as the check
    // after the cancel shows.
    EXPECT_TRUE(source->Loop());
    pim->InstantEnterVehicle(car, false);
    Frames(2);
    EXPECT_FALSE(RadioManager::Instance()->isPlay) << "the radio waits for the timer track";
    EXPECT_EQ(source->Clip(), music->TimeQuestClip);
    // The quest ends in the car: the radio comes on.
    timer->QwestCanceled(nullptr);
    EXPECT_TRUE(RadioManager::Instance()->isPlay);
    EXPECT_NE(source->Clip(), music->TimeQuestClip);
    EXPECT_FALSE(source->Loop());
    // Ending a countdown that is not running leaves the radio playing.
    timer->QwestCanceled(nullptr);
    EXPECT_TRUE(source->IsPlaying());

    // In a vehicle without a radio the end of the timer track leaves the music off.
    ASSERT_TRUE(car->VehicleSpecificPrefab);
    // The player is still in this car, so starting and cancelling another countdown ends the timer
    // track with no radio to hand over to.
    car->VehicleSpecificPrefab->HasRadio = false;
    timer->StartCountdown(60, nullptr);
    timer->QwestCanceled(nullptr);
    EXPECT_FALSE(RadioManager::Instance()->isPlay);
    EXPECT_FALSE(source->IsPlaying());
    car->VehicleSpecificPrefab->HasRadio = true;  // the specifics are shared by the model's cars
}

}  // namespace
