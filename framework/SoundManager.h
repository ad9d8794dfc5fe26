#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

// The two volume settings of the game (sound, music: 0..1 in the profile store) and three mute
// switches. A plain object made on first use and kept for the run, across scenes; everything
// that plays audio listens to it.
class SoundManager : public engine::SceneInstance<SoundManager, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    enum class SoundType { Sound = 0, Music = 1, GameSound = 2 };
    using ValueChanged = engine::Event<float>;

    // Never fails: LocateInstance makes the one object (the volumes read from the store) on first use.
    static SoundManager& instance() { return *Instance(); }
    static SoundManager* LocateInstance();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;
    ~SoundManager() { UnregisterInstance(); }
    // Tests start from a fresh object (the next use reads the store again).
    static void DestroyInstance();

    ValueChanged SoundChanged, GameSoundChanged, MusicChanged;

    // Listeners get 0 for a muted list, else the value; then the value is stored.
    void SetSoundValue(float value);
    void SetMusicValue(float value);
    float GetSoundValue() const { return _soundValue; }
    float GetMusicValue() const { return _musicValue; }
    float GetValueByType(SoundType type) const { return type == SoundType::Music ? _musicValue : _soundValue; }
    void SetValueByType(float value, SoundType type);
    ValueChanged& ListByType(SoundType type);
    // Owner-bound: a destroyed component's callback is never called again.
    int AddValueChangeByType(SoundType type, const engine::Object& owner, ValueChanged::Handler callback) {
        return ListByType(type).Add(owner, std::move(callback));
    }

    bool SoundMuted() const { return _soundMuted; }
    void SetSoundMuted(bool muted);
    bool GameSoundMuted() const { return _gameSoundMuted; }
    void SetGameSoundMuted(bool muted);
    bool MusicMuted() const { return _musicMuted; }
    void SetMusicMuted(bool muted);

    // One shot at a point at the stored value of its type (mutes do not apply).
    static engine::AudioSource* PlaySoundAtPosition(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position,
                                                    SoundType soundType);

private:
    SoundManager();
    bool _soundMuted = false, _gameSoundMuted = false, _musicMuted = false;
    float _soundValue = 1, _musicValue = 1;
};

enum class TypeOfSound {
    None = -1, Explosion = 0, hit = 1, CarHit = 2, CarHitHuman = 3, CarHitCar = 4, Klaxon = 5, StrongCarHit = 6,
    KickHumen = 7, KickCar = 8, KickObj = 9, NormalLanding = 10, HardLanding = 11, RopeShoot = 12, Mech = 13,
    TransformationMain = 14, GetAchievment = 15, GetCollectionItem = 16, Fail = 17,
};

struct AudioClipConfig {
    std::string name;
    engine::Ref<engine::GameObject> specificPointSound;  // template used instead of the default
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 1;
    TypeOfSound type = TypeOfSound::None;
};

// One-shot sounds at a point through pooled sound objects, by clip, by name or by type.
class PointSoundManager : public engine::Behaviour,
                          public engine::SceneInstance<PointSoundManager, engine::Registration::FirstWins,
                                                       engine::WhenMissing::ReturnNull> {
public:
    // Logs "PointSoundManager is no initialized" and gives null while none is registered.
    static PointSoundManager* Instance();

    engine::Ref<engine::GameObject> pointSound;          // default pooled template with an audio source
    engine::Ref<engine::GameObject> SamplePointSound3D;  // template of 3D sounds
    float Volume = 1;
    std::vector<AudioClipConfig> AudioClips;
    float currentVolume = 1;

    engine::GameObject* PlaySoundAtPoint(const engine::Vector3& position, TypeOfSound type);
    engine::GameObject* PlaySoundAtPoint(const engine::Vector3& position, const std::string& soundName);
    engine::GameObject* PlaySoundAtPoint(const engine::Vector3& position, std::shared_ptr<engine::AudioClip> clip, float soundVolume);
    engine::GameObject* PlayCustomClipAtPoint(const engine::Vector3& position, std::shared_ptr<engine::AudioClip> clip,
                                              engine::GameObject* specificPointSound);
    engine::GameObject* Play3DSoundOnPoint(const engine::Vector3& position, std::shared_ptr<engine::AudioClip> clip);
    // The common step: a pooled object of the template at the point, returned after the clip.
    engine::GameObject* PlaySound(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position, float volume,
                                  engine::GameObject* specificPointSound);

    void Awake() override;
    void OnDestroy() override;
};

// Animation states that play a sound when entered ({"type": "PlaySoundOnAnimation", "sound":
// "Audio/Step"}, {"type": "PlaySoundTypeOnAnimation", "soundType": 10}).
class PlaySoundOnAnimation : public engine::StateMachineBehaviour {
public:
    std::shared_ptr<engine::AudioClip> sound;
    void Configure(const engine::StateBehaviourSettings& settings) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layerIndex) override;
};
class PlaySoundTypeOnAnimation : public engine::StateMachineBehaviour {
public:
    TypeOfSound soundType = TypeOfSound::None;
    void Configure(const engine::StateBehaviourSettings& settings) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layerIndex) override;
};
// Makes the two names known to animator controllers (once per process).
void RegisterSoundStateBehaviours();

// Keeps its own audio source at VolumeEffect x the sound value (x the music value for a music
// player), following the general or the in-game list.
class BaseSoundController : public engine::Behaviour {
public:
    float VolumeEffect = 1;
    bool IsInGameSound = false;
    bool IsMusicPlayer = false;
    void Awake() override;

private:
    void Apply(float value);
};

// The same for a list of sources, listening only while enabled.
class BaseDinamicSoundController : public engine::Behaviour {
public:
    float VolumeEffect = 1;
    bool IsInGameSound = false;
    bool IsMusicPlayer = false;
    std::vector<engine::Ref<engine::AudioSource>> sources;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(float value);
    int subscription_ = 0;
};

// A settings toggle of one volume: off sets 0, on the current value (0.5 when that is 0).
class SoundButtonToggle : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> ValueSlider;
    SoundManager::SoundType Type = SoundManager::SoundType::Sound;
    void Awake() override;
    void Start() override;
    void OnToggle(bool on);
};

class SoundSliderController : public engine::Behaviour {
public:
    SoundManager::SoundType SoundType = SoundManager::SoundType::Sound;
    void Awake() override;
};

// Re-applies both values when its scene starts; the settings sliders call its setters.
class LocalSoundManager : public engine::Behaviour {
public:
    void Start() override;
    void SetSoundVolume(float value) { SoundManager::instance().SetSoundValue(value); }
    void SetMusicVolume(float value) { SoundManager::instance().SetMusicValue(value); }
};
