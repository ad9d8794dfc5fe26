/*
 * Holds the sound and music volumes and pushes each change through events to the components that
 * set audio sources and toggles. A setter raises its events first, then keeps the value and writes
 * it to the profile; the mute switches go through the same setters, so listeners hear 0 while the
 * kept number survives. One-shot sounds at a point take another path: a volume is worked out from
 * currentVolume, and PlaySound borrows a pooled object for the length of the clip.
 */
#include "framework/SoundManager.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/math/Random.h"
#include "framework/BaseProfile.h"
#include "framework/PoolManager.h"

namespace {
constexpr const char* kSoundVolume = "SoundVolume";
constexpr const char* kMusicVolume = "MusicVolume";

// A function-local static is built on the first call, so the slot is ready whatever the order of
// static initialisation.
std::unique_ptr<SoundManager>& Owned() {
    static std::unique_ptr<SoundManager> slot;
    return slot;
}

// A missing pool manager leaves the sound unplayed rather than stopping the caller.
PoolManager* Pools() {
    if (PoolManager::IsInitialized()) return &PoolManager::Instance();
    engine::Log::Error("PointSoundManager: no PoolManager, the sound is not played");
    return nullptr;
}
}  // namespace

// ---- SoundManager ----

SoundManager::SoundManager()
    : _soundValue(BaseProfile::ResolveValue<float>(kSoundVolume, 1.0f)),
      _musicValue(BaseProfile::ResolveValue<float>(kMusicVolume, 1.0f)) {}

// The slot owns the object, and the registration is what lets instance() find it. The destructor
// unregisters, so emptying the slot undoes both.
SoundManager* SoundManager::LocateInstance() {
    auto& slot = Owned();
    slot.reset(new SoundManager());
    slot->RegisterInstance();
    return slot.get();
}

void SoundManager::DestroyInstance() { Owned().reset(); }
namespace {
// The constant exists only to run OnReset during static initialisation. The events die with the
// object, so listeners added before a reset must be added again.
[[maybe_unused]] const bool kResetsSound = engine::ProcessState::OnReset([] { SoundManager::DestroyInstance(); });
}  // namespace

// Listeners run before _soundValue changes, so one that calls GetSoundValue() still reads the
// previous number and should use its argument. Both lists share one value but have separate mutes:
// at 0.8 with only game sound muted, SoundChanged gets 0.8 and GameSoundChanged gets 0.
void SoundManager::SetSoundValue(float value) {
    SoundChanged.Raise(_soundMuted ? 0.0f : value);
    GameSoundChanged.Raise(_gameSoundMuted ? 0.0f : value);
    _soundValue = value;
    // The unmuted value is stored, so muting never overwrites the player's setting.
    BaseProfile::StoreValue(value, kSoundVolume);
}

void SoundManager::SetMusicValue(float value) {
    MusicChanged.Raise(_musicMuted ? 0.0f : value);
    _musicValue = value;
    BaseProfile::StoreValue(value, kMusicVolume);
}

// GameSound has no volume of its own: it takes the else branch and sets the shared sound value,
// the same one GetValueByType reads for it.
void SoundManager::SetValueByType(float value, SoundType type) {
    if (type == SoundType::Music) SetMusicValue(value);
    else SetSoundValue(value);
}

SoundManager::ValueChanged& SoundManager::ListByType(SoundType type) {
    switch (type) {
        case SoundType::Music: return MusicChanged;
        case SoundType::GameSound: return GameSoundChanged;
        default: return SoundChanged;
    }
}

// Setting the kept value again is what tells the listeners: 0 on muting, the old volume on
// unmuting. GameSoundChanged is raised as well, under its own mute.
void SoundManager::SetSoundMuted(bool muted) {
    _soundMuted = muted;
    SetSoundValue(_soundValue);
}
void SoundManager::SetGameSoundMuted(bool muted) {
    _gameSoundMuted = muted;
    SetSoundValue(_soundValue);
}
void SoundManager::SetMusicMuted(bool muted) {
    _musicMuted = muted;
    SetMusicValue(_musicValue);
}

engine::AudioSource* SoundManager::PlaySoundAtPosition(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position,
                                                       SoundType soundType) {
    SoundManager& sm = instance();
    return engine::AudioSource::PlayClipAtPoint(std::move(clip), position, sm.GetValueByType(soundType));
}

// ---- PointSoundManager ----

PointSoundManager* PointSoundManager::Instance() {
    PointSoundManager* registered = SceneInstance::Instance();
    if (!registered) engine::Log::Error("PointSoundManager is no initialized");
    return registered;
}

void PointSoundManager::Awake() {
    RegisterInstance();
    SoundManager& sm = SoundManager::instance();
    // The event reports only later changes, so the first value is read here. A sound value of 0.5
    // with Volume 0.8 gives 0.4.
    currentVolume = sm.GetSoundValue() * Volume;
    // The new value once: a pause (0, then s) gives s x Volume again, not s x s x Volume.
    sm.GameSoundChanged.Add(*this, [this](float v) { currentVolume = Volume * v; });
}

void PointSoundManager::OnDestroy() {
    UnregisterInstance();
}

// Gives null when the clip, template, pool manager or pooled object is missing. An object without
// an audio source is still returned, but silent. Callers must not hold on to the result past the
// clip's length, because the pool takes it back then.
engine::GameObject* PointSoundManager::PlaySound(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position,
                                                 float volume, engine::GameObject* specificPointSound) {
    if (!clip) return nullptr;
    engine::GameObject* templ = specificPointSound ? specificPointSound : pointSound.Get();
    if (!templ) {
        engine::Log::Error("PointSoundManager: no sound template");
        return nullptr;
    }
    PoolManager* pools = Pools();
    if (!pools) return nullptr;
    engine::GameObject* object = pools->GetFromPool(templ, position, engine::Quaternion::Identity());
    if (!object) return nullptr;
    if (engine::AudioSource* source = object->GetComponent<engine::AudioSource>()) {
        // Copied rather than moved, since the clip's length is still needed below.
        source->SetClip(clip);
        // An entry's volume may push the product above 1: 0.8 x 1.5 = 1.2 plays at 1.
        source->SetVolume(std::clamp(volume, 0.0f, 1.0f));
        source->Play();
    }
    // Taken from the pool a line above, so the pool owns it and takes it back.
    (void)pools->ReturnToPoolWithDelay(object, clip->Length());
    return object;
}

// Several entries may share a type; one of them is drawn at random on each call.
engine::GameObject* PointSoundManager::PlaySoundAtPoint(const engine::Vector3& position, TypeOfSound type) {
    // These point into AudioClips, so the vector must not change while they are in use.
    std::vector<const AudioClipConfig*> matching;
    for (const AudioClipConfig& entry : AudioClips)
        if (entry.type == type) matching.push_back(&entry);
    if (matching.empty()) {
        engine::Log::Error("Wrong type");
        return nullptr;
    }
    // The index has to stay below the size, so Range must leave out its upper bound: three matches
    // allow 0 to 2.
    const AudioClipConfig& entry = *matching[engine::Random::Range(0, static_cast<int>(matching.size()))];
    return PlaySound(entry.clip, position, currentVolume * entry.volume, entry.specificPointSound.Get());
}

// The search runs to the end, so of several entries with one name the last wins. An entry without
// a clip counts as not found.
engine::GameObject* PointSoundManager::PlaySoundAtPoint(const engine::Vector3& position, const std::string& soundName) {
    const AudioClipConfig* found = nullptr;
    for (const AudioClipConfig& entry : AudioClips)
        if (entry.name == soundName) found = &entry;
    if (!found || !found->clip) {
        engine::Log::Error("Wrong sound name");
        return nullptr;
    }
    return PlaySound(found->clip, position, currentVolume * found->volume, found->specificPointSound.Get());
}

engine::GameObject* PointSoundManager::PlaySoundAtPoint(const engine::Vector3& position, std::shared_ptr<engine::AudioClip> clip,
                                                        float soundVolume) {
    return PlaySound(std::move(clip), position, currentVolume * soundVolume, nullptr);
}

// A null specificPointSound makes PlaySound fall back to pointSound.
engine::GameObject* PointSoundManager::PlayCustomClipAtPoint(const engine::Vector3& position, std::shared_ptr<engine::AudioClip> clip,
                                                             engine::GameObject* specificPointSound) {
    return PlaySound(std::move(clip), position, currentVolume, specificPointSound);
}

engine::GameObject* PointSoundManager::Play3DSoundOnPoint(const engine::Vector3& position, std::shared_ptr<engine::AudioClip> clip) {
    return PlaySound(std::move(clip), position, currentVolume, SamplePointSound3D.Get());
}

// ---- animation states ----

void PlaySoundOnAnimation::Configure(const engine::StateBehaviourSettings& settings) {
    if (settings.Has("sound")) sound = engine::AudioClip::Load(settings.String("sound"));
}
// PlaySound takes the volume as given, so currentVolume is passed here; the by-type state below
// gets it applied inside PlaySoundAtPoint.
void PlaySoundOnAnimation::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (PointSoundManager* m = PointSoundManager::Instance())
        m->PlaySound(sound, animator.transform().Position(), m->currentVolume, nullptr);
}
void PlaySoundTypeOnAnimation::Configure(const engine::StateBehaviourSettings& settings) {
    // Without the setting the type is -1 (None), which matches only entries left at None.
    soundType = static_cast<TypeOfSound>(settings.Int("soundType", -1));
}
void PlaySoundTypeOnAnimation::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (PointSoundManager* m = PointSoundManager::Instance()) m->PlaySoundAtPoint(animator.transform().Position(), soundType);
}

// The name checks make a repeated call harmless.
void RegisterSoundStateBehaviours() {
    if (!engine::StateMachineBehaviours::IsRegistered("PlaySoundOnAnimation"))
        engine::StateMachineBehaviours::Register<PlaySoundOnAnimation>("PlaySoundOnAnimation");
    if (!engine::StateMachineBehaviours::IsRegistered("PlaySoundTypeOnAnimation"))
        engine::StateMachineBehaviours::Register<PlaySoundTypeOnAnimation>("PlaySoundTypeOnAnimation");
}

// ---- binders ----

void BaseSoundController::Apply(float value) {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    float music = IsMusicPlayer ? SoundManager::instance().GetMusicValue() : 1.0f;
    // VolumeEffect 0.5, value 0.8 and music 0.5 give 0.2; without IsMusicPlayer the result is 0.4.
    source->SetVolume(std::clamp(VolumeEffect * value * music, 0.0f, 1.0f));
}

void BaseSoundController::Awake() {
    SoundManager& sm = SoundManager::instance();
    Apply(sm.GetSoundValue());
    auto& list = IsInGameSound ? sm.GameSoundChanged : sm.SoundChanged;
    list.Add(*this, [this](float v) { Apply(v); });
}

void BaseDinamicSoundController::Apply(float value) {
    float music = IsMusicPlayer ? SoundManager::instance().GetMusicValue() : 1.0f;
    for (auto& ref : sources)
        if (engine::AudioSource* source = ref.Get()) source->SetVolume(std::clamp(VolumeEffect * value * music, 0.0f, 1.0f));
}

// Changes made while disabled went unheard, so the current value is applied on every enable before
// listening again.
void BaseDinamicSoundController::OnEnable() {
    SoundManager& sm = SoundManager::instance();
    Apply(sm.GetSoundValue());
    auto& list = IsInGameSound ? sm.GameSoundChanged : sm.SoundChanged;
    subscription_ = list.Add(*this, [this](float v) { Apply(v); });
}

// The list is chosen by IsInGameSound again, so the flag must not change while enabled, or the
// removal goes to the wrong list.
void BaseDinamicSoundController::OnDisable() {
    SoundManager& sm = SoundManager::instance();
    (IsInGameSound ? sm.GameSoundChanged : sm.SoundChanged).Remove(subscription_);
    subscription_ = 0;
}

void SoundButtonToggle::Awake() {
    SoundManager::instance().AddValueChangeByType(Type, *this, [this](float v) {
        // Set without notifying, or following a volume change would run OnToggle, which sets the
        // volume again.
        if (engine::Toggle* toggle = GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(v > 0);
    });
    if (engine::Toggle* toggle = GetComponent<engine::Toggle>())
        toggle->OnValueChanged().AddListener(*this, [this](bool on) { OnToggle(on); });
}

void SoundButtonToggle::Start() {
    if (engine::Toggle* toggle = GetComponent<engine::Toggle>())
        toggle->SetIsOnWithoutNotify(SoundManager::instance().GetValueByType(Type) > 0);
}

// Switching on keeps a value of 0.7, but after an off, which stores 0, it starts from 0.5. The
// slider is moved only when it disagrees about zero: one at 0.3 stays there when the toggle goes
// on.
void SoundButtonToggle::OnToggle(bool on) {
    SoundManager& sm = SoundManager::instance();
    float value = 0;
    if (on) {
        value = sm.GetValueByType(Type);
        if (value <= 0) value = 0.5f;
    }
    sm.SetValueByType(value, Type);
    if (engine::Slider* slider = ValueSlider.Get()) {
        if (!on && slider->Value() > 0) slider->SetValue(0);
        else if (on && slider->Value() == 0) slider->SetValue(value);
    }
}

void SoundSliderController::Awake() {
    // Set without notifying, so showing the stored value does not count as the player moving the
    // slider.
    if (engine::Slider* slider = GetComponent<engine::Slider>())
        slider->SetValueWithoutNotify(SoundManager::instance().GetValueByType(SoundType));
}

// Setting each value to itself raises the events, so listeners already added receive it with the
// mutes applied.
void LocalSoundManager::Start() {
    SoundManager& sm = SoundManager::instance();
    sm.SetSoundValue(sm.GetSoundValue());
    sm.SetMusicValue(sm.GetMusicValue());
}
