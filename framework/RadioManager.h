#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MusicList.h"

// Turns the music source into a car radio while the player drives a vehicle that has one.
class RadioManager : public engine::Behaviour,
                     public engine::SceneInstance<RadioManager, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr float ClipOffset = 1.5f;
    static constexpr const char* RadioAxis = "Radio";

    engine::Ref<engine::GameObject> RadioPanel;
    engine::Ref<engine::Image> RadioLogoImage;
    engine::Ref<engine::Text> RadioNameText;
    std::shared_ptr<MusicList> m_Stations;
    bool BlockRadio = false;
    int32_t currentRadioIndex = 0;
    engine::Ref<engine::AudioSource> audioSource;
    bool isPlay = false;
    float prevRadioInput = 0;

    void EnableRadio();
    void DisableRadio();
    void NextStation();
    void PrevStation();
    void EnableStation();
    void DisableStation();
    void NextClip();
    static int GetRandomIndex(int start, int end, int exclusion);
    void TurnClipFromPlace(float timeOffset, bool isStop);

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
    void FixedUpdate() override;
    void Update() override;

private:
    RadioStation* Current();
    int StationCount() const { return m_Stations ? m_Stations->Count() : 0; }
};

// The one music source: menu music (once the benchmark has run), the timer track, the radio.
// It survives scene changes, so the music plays on from the menu into the game.
class BackgroundMusic : public engine::Behaviour,
                        public engine::SceneInstance<BackgroundMusic, engine::Registration::FirstWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr const char* MenuSceneName = "Menu";
    static BackgroundMusic* instance() { return Instance(); }

    std::vector<std::shared_ptr<engine::AudioClip>> Clips;
    std::shared_ptr<engine::AudioClip> TimeQuestClip;
    bool PlayBackgroundInGameScene = false;
    float MusicVolumeFactor = 0.5f;
    engine::Ref<engine::AudioSource> _thisAudio;
    bool playClips = false;

    engine::AudioSource* GetAudioSource();
    void PlayTimeQuestClip();
    void StopTimeQuestClip();
    void HasPlayClips();
    void PlayOther();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    int sceneLoaded_ = 0;
};

// The credits rows: a station row per station that has clips, then a row per track.
class CreditsManager : public engine::Behaviour {
public:
    std::shared_ptr<MusicList> m_StationList;
    engine::Ref<engine::GameObject> m_Content;
    engine::Ref<engine::GameObject> m_StationViewObject, m_TrackViewObject;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clear();
    void Row(engine::GameObject* templ, const std::string& label, const engine::Sprite* icon);
};
