/*
 * Runs the car radio, the menu music and the timer track through one audio source owned by
 * BackgroundMusic, and lists the stations for the credits. RadioManager borrows that source in
 * EnableRadio; a station change records the old station in DisableStation, moves the index, and
 * lets EnableStation work out where the new one would be by now. Radio clips start in
 * TurnClipFromPlace, and FixedUpdate replaces a clip that has ended. The timer track takes the
 * source by switching the radio off and setting BlockRadio, until StopTimeQuestClip hands it back.
 */
#include "framework/RadioManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Random.h"
#include "framework/BaseProfile.h"
#include "common/Services.h"
#include "framework/SoundManager.h"

// ---- RadioManager ----

int RadioManager::GetRandomIndex(int start, int end, int exclusion) {
    // With a single entry that is also the excluded one, the loop below would not end. Zero is the
    // right answer because the callers pass a start of 0.
    if (end - start <= 1) return 0;
    // Starting at the excluded index makes the loop draw at least once. For 0, 4 and exclusion 2
    // the result is 0, 1 or 3.
    int index = exclusion;
    while (index == exclusion) index = engine::Random::Range(start, end);
    return index;
}

RadioStation* RadioManager::Current() {
    int count = StationCount();
    if (count == 0) return nullptr;
    // Wraps the index both ways and stores it back. C++ remainders keep the sign, hence the added
    // count: with 5 stations, -1 becomes 4 and 7 becomes 2.
    currentRadioIndex = ((currentRadioIndex % count) + count) % count;
    return &m_Stations->Item(currentRadioIndex);
}

// The sign of timeOffset selects the start: 0 means a random place, a positive value that
// position, a negative one the beginning. With isStop set the offset is ignored.
void RadioManager::TurnClipFromPlace(float timeOffset, bool isStop) {
    engine::AudioSource* source = audioSource.Get();
    if (!source) return;
    if (isStop) {
        if (source->IsPlaying()) source->Stop();
        return;
    }
    RadioStation* station = Current();
    if (!station || station->AudioClips.empty()) return;
    station->CurrentClipIndex = std::clamp(station->CurrentClipIndex, 0, static_cast<int>(station->AudioClips.size()) - 1);
    const auto& clip = station->AudioClips[station->CurrentClipIndex];
    if (!clip) {
        engine::Log::Error("RadioManager: station " + station->Name + " has a missing clip");
        return;
    }
    // A clip shorter than the offset has no room for a random start: it starts at 0.
    const float room = std::max(0.0f, clip->Length() - ClipOffset);
    float position = 0;
    if (timeOffset == 0) position = engine::Random::Range(0.0f, room);
    else if (timeOffset > 0) position = std::min(timeOffset, room);
    source->SetClip(clip);
    source->SetTime(position);
    if (!source->IsPlaying()) source->Play();
    source->SetTime(position);  // Play starts from 0
}

void RadioManager::EnableRadio() {
    // While the timer track holds the source, a request to switch on is dropped, not remembered.
    if (BlockRadio) return;
    if (RadioPanel) RadioPanel->SetActive(true);
    isPlay = true;
    if (BackgroundMusic* music = BackgroundMusic::instance())
        audioSource = engine::Ref<engine::AudioSource>(music->GetAudioSource());
    int count = StationCount();
    if (count == 0) {
        engine::Log::Warning("RadioManager: no stations, the radio stays silent");
        return;
    }
    currentRadioIndex = engine::Random::Range(0, count);
    EnableStation();
}

void RadioManager::EnableStation() {
    RadioStation* station = Current();
    if (!station) return;
    if (RadioLogoImage) RadioLogoImage->SetSprite(station->LogoSprite);
    if (RadioNameText) RadioNameText->SetText(station->Name);
    if (IRadioHud* hud = Services::Current().radio.Get()) hud->StationNameMessage(station->Name);
    // Without this stop the previous station's clip would go on sounding under the new name.
    if (station->AudioClips.empty()) {
        TurnClipFromPlace(0, true);
        return;
    }
    const int clips = static_cast<int>(station->AudioClips.size());
    station->CurrentClipIndex = std::clamp(station->CurrentClipIndex, 0, clips - 1);
    const auto& clip = station->AudioClips[station->CurrentClipIndex];
    const float length = clip ? clip->Length() : 0.0f;
    const float elapsed = engine::Time::FixedTime() - station->LastTime;
    // The station resumes if its clip would still have over 1.5 seconds left. A 200 second clip
    // left at 60 resumes at 160 after 100 seconds away; after 139 seconds, 140.5 is not below 140
    // and another clip is picked. A missing clip has length 0 and does not resume.
    bool resumes = elapsed + ClipOffset < length - station->LastClipTime;
    float offset = resumes ? elapsed + station->LastClipTime : 0.0f;
    if (resumes && station->StationEnabled) {
        TurnClipFromPlace(offset, false);
    } else {
        // Also taken on the first visit, when LastTime and LastClipTime are still 0: a new clip is
        // drawn, and the offset may be the whole physics time so far. An offset of 0 makes
        // TurnClipFromPlace choose a random place.
        station->CurrentClipIndex = GetRandomIndex(0, clips, station->CurrentClipIndex);
        TurnClipFromPlace(offset, false);
    }
    station->StationEnabled = true;
}

// Only notes the time and playback position; the source keeps playing until EnableStation changes
// it.
void RadioManager::DisableStation() {
    RadioStation* station = Current();
    if (!station) return;
    station->LastTime = engine::Time::FixedTime();
    engine::AudioSource* source = audioSource.Get();
    station->LastClipTime = source ? source->Time() : 0.0f;
}

void RadioManager::NextStation() {
    if (StationCount() == 0) return;
    // Must run before the index moves, because DisableStation finds its station through
    // currentRadioIndex.
    DisableStation();
    currentRadioIndex = (currentRadioIndex + 1) % StationCount();
    EnableStation();
}

void RadioManager::PrevStation() {
    if (StationCount() == 0) return;
    DisableStation();
    currentRadioIndex = currentRadioIndex - 1 < 0 ? StationCount() - 1 : currentRadioIndex - 1;
    EnableStation();
}

void RadioManager::DisableRadio() {
    // The source is shared, so a radio that is off must not stop the music BackgroundMusic may be
    // playing on it.
    if (!isPlay) return;
    if (RadioPanel) RadioPanel->SetActive(false);
    isPlay = false;
    TurnClipFromPlace(0, true);
}

void RadioManager::NextClip() {
    engine::AudioSource* source = audioSource.Get();
    RadioStation* station = Current();
    // A playing source ends the call here, so the per-tick call from FixedUpdate acts once a clip
    // has run out.
    if (!source || !station || station->AudioClips.empty() || source->IsPlaying()) return;
    station->CurrentClipIndex = GetRandomIndex(0, static_cast<int>(station->AudioClips.size()), station->CurrentClipIndex);
    TurnClipFromPlace(-1, false);
}

void RadioManager::FixedUpdate() {
    if (isPlay) NextClip();
}

void RadioManager::Update() {
    if (!isPlay) return;
    auto axis = engine::VirtualInput::FindAxis(RadioAxis);
    float reading = axis ? axis->Value() : 0.0f;
    // The station changes on release, not on press: readings of 0, 1, 1, 0 give one NextStation,
    // at the last 0. Holding the control therefore does not race through the stations.
    if (reading == 0 && prevRadioInput > 0) NextStation();
    else if (reading == 0 && prevRadioInput < 0) PrevStation();
    prevRadioInput = reading;
}

// ---- BackgroundMusic ----

engine::AudioSource* BackgroundMusic::GetAudioSource() {
    if (!_thisAudio) {
        engine::AudioSource* source = GetComponent<engine::AudioSource>();
        // Adding the missing component lets the callers use the result without a null test.
        if (!source) source = gameObject().AddComponent<engine::AudioSource>();
        _thisAudio = engine::Ref<engine::AudioSource>(source);
    }
    return _thisAudio.Get();
}

void BackgroundMusic::Awake() {
    HasPlayClips();
    // A second copy, such as one in a reloaded scene, removes itself before it touches the volume
    // or subscribes to anything.
    if (IsInitialized() && !IsTheInstance()) {
        engine::Destroy(&gameObject());
        return;
    }
    engine::DontDestroyOnLoad(&gameObject());
    SoundManager& sm = SoundManager::instance();
    engine::AudioSource* source = GetAudioSource();
    source->SetPlayOnAwake(false);
    // The factor applies from the first volume on, as it does to every later one.
    source->SetVolume(std::clamp(MusicVolumeFactor * sm.GetMusicValue(), 0.0f, 1.0f));
    sm.MusicChanged.Add(*this, [this](float v) {
        if (engine::AudioSource* s = _thisAudio.Get()) s->SetVolume(std::clamp(MusicVolumeFactor * v, 0.0f, 1.0f));
    });
    RegisterInstance();
}

void BackgroundMusic::OnDestroy() { UnregisterInstance(); }

void BackgroundMusic::OnEnable() {
    // Each scene load stops whatever is playing, after HasPlayClips has decided whether
    // FixedUpdate may start menu music again.
    sceneLoaded_ = engine::SceneManager::Instance().sceneLoaded.Add(*this, [this](engine::Scene, engine::LoadSceneMode) {
        HasPlayClips();
        if (engine::AudioSource* s = _thisAudio.Get()) s->Stop();
    });
}

void BackgroundMusic::OnDisable() {
    engine::SceneManager::Instance().sceneLoaded.Remove(sceneLoaded_);
    sceneLoaded_ = 0;
}

void BackgroundMusic::HasPlayClips() {
    // The result is kept in playClips, so a change of the stored flag takes effect when this is
    // next called.
    playClips = engine::SceneManager::Instance().GetActiveScene().Name() == MenuSceneName &&
                BaseProfile::ResolveValue<bool>("PerformanceDetected", false);
}

void BackgroundMusic::FixedUpdate() {
    engine::AudioSource* source = _thisAudio.Get();
    if (playClips && source && !source->IsPlaying()) PlayOther();
}

void BackgroundMusic::PlayOther() {
    engine::AudioSource* source = GetAudioSource();
    if (Clips.empty()) return;
    int count = static_cast<int>(Clips.size());
    int i = engine::Random::Range(0, count);
    // Avoids repeating the current clip: with 3 clips, drawing 2 while 2 is set gives 0. With one
    // clip the sum wraps to 0 and it plays again.
    if (source->Clip() == Clips[i]) i = (i + 1) % count;
    source->SetClip(Clips[i]);
    source->Play();
}

void BackgroundMusic::PlayTimeQuestClip() {
    RadioManager* radio = RadioManager::Instance();
    if (radio) {
        radio->DisableRadio();
        radio->BlockRadio = true;
    }
    engine::AudioSource* source = GetAudioSource();
    if (source->Clip() != TimeQuestClip) source->SetClip(TimeQuestClip);
    source->SetLoop(true);
    if (!source->IsPlaying()) source->Play();
}

void BackgroundMusic::StopTimeQuestClip() {
    RadioManager* radio = RadioManager::Instance();
    // Cleared first, since EnableRadio below returns at once while the block is set.
    if (radio) radio->BlockRadio = false;
    engine::AudioSource* source = GetAudioSource();
    source->Stop();
    // Radio clips must not loop: NextClip waits for the source to fall silent, which a looping
    // clip does not do.
    source->SetLoop(false);
    const IRadioHud* hud = Services::Current().radio.Get();
    if (radio && hud && hud->PlayerInRadioVehicle()) radio->EnableRadio();
}

// ---- CreditsManager ----

void CreditsManager::Clear() {
    engine::GameObject* content = m_Content.Get();
    if (!content) return;
    // Counts down so that the remaining indices stay valid even if a child leaves the list on
    // removal.
    for (int i = content->transform().ChildCount() - 1; i >= 0; --i)
        engine::Destroy(&content->transform().GetChild(i)->gameObject());
}

void CreditsManager::Row(engine::GameObject* templ, const std::string& label, const engine::Sprite* icon) {
    if (!templ || !m_Content) return;
    engine::GameObject* row = engine::Instantiate(*templ, &m_Content->transform());
    row->SetActive(true);
    if (engine::Text* text = row->GetComponentInChildren<engine::Text>(true)) text->SetText(label);
    if (icon)
        if (engine::Image* image = row->GetComponentInChildren<engine::Image>(true)) image->SetSprite(*icon);
}

void CreditsManager::OnEnable() {
    // Rows from an earlier showing go first, or they would appear twice.
    Clear();
    if (!m_StationList) return;
    for (const RadioStation& station : *m_StationList) {
        if (station.AudioClips.empty()) continue;
        std::string upper = station.Name;
        // The unsigned char parameter matters: passing a negative char to toupper is undefined.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        Row(m_StationViewObject.Get(), upper, &station.LogoSprite);
        for (const auto& clip : station.AudioClips) Row(m_TrackViewObject.Get(), clip ? clip->Name() : "", nullptr);
    }
}

void CreditsManager::OnDisable() { Clear(); }
