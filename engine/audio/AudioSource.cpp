/*
 * Runs sound playback as bookkeeping: it tracks what plays, from which position and how loudly,
 * and leaves the output to a mixer. At the start of each frame AudioState advances the audio clock
 * and then calls Advance on the enabled sources, which moves clip positions, starts and ends
 * scheduled sounds and drops finished one-shots. AudioListener::Audible then reads that state and
 * lists the sounds with their gain and pan. Sources and listeners enter the shared enabled sets in
 * OnEnable and leave them in OnDisable. The clock, listener volume and listener pause belong to
 * the World.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/EnabledSet.h"

namespace engine {

// The audio side of a World: the clock, the listener's volume and pause, and the frame step of
// every enabled source (at the start of the frame, before any update reads their time).
struct AudioState : WorldModule {
    // Starting from the world's unscaled time keeps the clock in step with it even when this
    // module is created late.
    AudioState() : dspTime(World::Current().Time().unscaledTime) {}
    void OnPhase(FramePhase phase) override {
        if (phase != FramePhase::FrameBegin) return;
        const double dt = World::Current().Time().unscaledDeltaTime;
        dspTime += dt;
        auto* set = EnabledSet<AudioSource>::Find();
        if (!set) return;
        finished.clear();
        for (const Ref<AudioSource>& ref : set->Items()) {
            AudioSource* s = ref.Get();
            if (!s || s->IsDestroying() || !s->IsActiveAndEnabled()) continue;
            // The clock keeps running while the source is held. A start that falls due during the
            // pause happens on the first step afterwards.
            if (paused && !s->IgnoreListenerPause()) continue;
            s->Advance(dt, dspTime);
            if (s->DestroyWhenDone() && !s->IsPlaying() && s->PlayingOneShots() == 0) finished.push_back(s);
        }
        // Finished sources are gathered first and destroyed after the loop, so destruction cannot
        // disturb the set being walked.
        for (AudioSource* s : finished) Destroy(&s->gameObject());
    }
    static AudioState& Of() { return World::Current().Module<AudioState>(); }

    double dspTime = 0;
    float volume = 1.0f;
    bool paused = false;
    std::vector<AudioSource*> finished;
};

// Copies the settings but not the playback: position, schedule, one-shots and the
// destroy-when-done mark are left out, so a copy does not continue its original's sound.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o), clip_(o.clip_), volume_(o.volume_), pitch_(o.pitch_), loop_(o.loop_), mute_(o.mute_),
      playOnAwake_(o.playOnAwake_), spatialBlend_(o.spatialBlend_), minDistance_(o.minDistance_),
      maxDistance_(o.maxDistance_), rolloff_(o.rolloff_), ignoreListenerPause_(o.ignoreListenerPause_),
      ignoreListenerVolume_(o.ignoreListenerVolume_), priority_(o.priority_) {}

// Returns true when the value is bad, so setters bail out on true and keep their old value. NaN
// and infinity fail as well as negatives.
bool AudioSource::Refused(float value, const char* what) const {
    if (std::isfinite(value) && value >= 0.0f) return false;
    Log::Error("AudioSource '" + Name() + "': " + what + " " + std::to_string(value) +
               " refused (must be a number of at least 0)");
    return true;
}

// Setting the current clip again does not interrupt it. A different clip, or null, stops
// everything first, including one-shots and any schedule.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

// Too large is not an error: 1.5 is stored as 1 and reported as success.
bool AudioSource::SetVolume(float v) {
    if (Refused(v, "volume")) return false;
    volume_ = std::min(v, 1.0f);
    return true;
}

// Negative pitch is refused, so playback cannot run backwards; 0 freezes the position while the
// source still counts as playing.
bool AudioSource::SetPitch(float p) {
    if (Refused(p, "pitch")) return false;
    pitch_ = std::min(p, 3.0f);
    return true;
}

bool AudioSource::SetSpatialBlend(float b) {
    if (Refused(b, "spatial blend")) return false;
    spatialBlend_ = std::min(b, 1.0f);
    return true;
}

bool AudioSource::SetMinDistance(float d) {
    if (Refused(d, "min distance")) return false;
    minDistance_ = d;
    return true;
}

bool AudioSource::SetMaxDistance(float d) {
    if (Refused(d, "max distance")) return false;
    maxDistance_ = d;
    return true;
}

// Moves the position only; it does not start playback. Without a clip there is no length to clamp
// against, so the call does nothing.
void AudioSource::SetTime(float seconds) {
    if (!clip_ || !std::isfinite(seconds)) return;
    time_ = Mathf::Clamp(seconds, 0.0f, clip_->Length());
}

int AudioSource::TimeSamples() const {
    return clip_ ? std::min(static_cast<int>(time_ * clip_->Frequency()), clip_->Samples()) : 0;
}

void AudioSource::SetTimeSamples(int samples) {
    if (!clip_) return;
    time_ = static_cast<double>(std::clamp(samples, 0, clip_->Samples())) / clip_->Frequency();
}

void AudioSource::Begin(double offset) {
    playing_ = true;
    paused_ = false;
    time_ = offset;
}

// Restarts from the beginning and drops a pending scheduled start. One-shots already running carry
// on.
void AudioSource::Play() {
    if (!clip_) return;  // the missing clip was reported where it was loaded
    scheduledStart_ = -1;
    Begin(0);
}

void AudioSource::PlayDelayed(float delay) {
    PlayScheduled(AudioSettings::DspTime() + (std::isfinite(delay) && delay > 0 ? delay : 0.0f));
}

// Stop also clears the scheduled end, so SetScheduledEndTime must be called after this. Negative
// times are raised to 0 because -1 means that nothing is scheduled; a time already past starts on
// the next step.
void AudioSource::PlayScheduled(double dspTime) {
    if (!clip_) return;
    Stop();
    scheduledStart_ = std::isfinite(dspTime) ? std::max(dspTime, 0.0) : 0.0;
}

// Only moves a start that is still pending; once the sound has begun this has no effect.
void AudioSource::SetScheduledStartTime(double dspTime) {
    if (scheduledStart_ >= 0 && std::isfinite(dspTime)) scheduledStart_ = std::max(dspTime, 0.0);
}

void AudioSource::SetScheduledEndTime(double dspTime) { scheduledEnd_ = std::isfinite(dspTime) ? dspTime : -1; }

// Takes effect only when the clip or a one-shot is running; a source merely waiting for its
// scheduled start is not paused.
void AudioSource::Pause() {
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    scheduledStart_ = -1;
    scheduledEnd_ = -1;
    oneShots_.clear();
}

// Also true while a scheduled start is pending, and ignores one-shots. Code that needs audible
// sound must check IsScheduled as well, as Audible does.
bool AudioSource::IsPlaying() const { return !paused_ && (playing_ || scheduledStart_ >= 0); }

// Each one-shot keeps its own clip and position, so several can overlap with each other and with
// the main clip. The scale may exceed 1; Audible caps the final gain.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    if (Refused(volumeScale, "one-shot volume")) return;
    oneShots_.push_back({std::move(clip), volumeScale, 0.0});
}

// Play comes last because SetClip stops playback. AudioState destroys the object once the clip has
// finished, so the returned pointer must not be kept beyond that.
AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume) {
    if (!clip) return nullptr;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform().SetPosition(position);
    auto* s = go->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(std::move(clip));
    s->SetSpatialBlend(1.0f);
    s->SetVolume(volume);
    s->destroyWhenDone_ = true;
    s->Play();
    return s;
}

// Moves playback over the frame that ends at dspNow and lasts the given seconds.
void AudioSource::Advance(double seconds, double dspNow) {
    if (paused_) return;
    const double frameStart = dspNow - seconds;
    if (scheduledStart_ >= 0 && dspNow >= scheduledStart_) {
        // For a frame from 10.000 to 10.016 and a start at 10.010, the clip advances 0.006 s. A
        // start missed during a listener pause is counted from the frame's beginning, so the clip
        // does not skip ahead.
        const double from = std::max(scheduledStart_, frameStart);
        scheduledStart_ = -1;
        Begin(0);
        seconds = dspNow - from;  // only the part of the frame after the start
    }
    if (playing_ && clip_) {
        double run = seconds;
        // Plays only up to the scheduled end: with an end at 10.010 in a frame from 10.000 to
        // 10.016, run is 0.010. An end before the frame gives 0 instead of a negative step.
        if (scheduledEnd_ >= 0 && dspNow >= scheduledEnd_) run = std::max(0.0, scheduledEnd_ - (dspNow - seconds));
        time_ += run * pitch_;
        const double length = clip_->Length();
        if (time_ >= length) {
            // The remainder keeps the loop in time: 2.3 s into a 2 s clip continues at 0.3, even
            // if a long frame spans several loops. A zero-length clip ends instead, since it has
            // nothing to wrap into.
            if (loop_ && length > 0) time_ = std::fmod(time_, length);
            else {
                playing_ = false;
                time_ = 0;
            }
        }
        if (scheduledEnd_ >= 0 && dspNow >= scheduledEnd_) {
            playing_ = false;
            time_ = 0;
            scheduledEnd_ = -1;
        }
    }
    for (OneShot& o : oneShots_) o.time += seconds * pitch_;
    std::erase_if(oneShots_, [](const OneShot& o) { return o.time >= o.clip->Length(); });
}

// The small floor on the minimum keeps the logarithmic curve above zero, and raising the maximum
// to at least the minimum copes with settings in the wrong order. With min 1 and max 11, linear
// rolloff at distance 6 gives 0.5; logarithmic gives 1/6, and beyond 11 stays at 1/11.
float AudioSource::Attenuation(float distance) const {
    const float minD = std::max(minDistance_, 1e-4f);
    const float maxD = std::max(maxDistance_, minD);
    if (distance <= minD) return 1.0f;
    if (rolloff_ == AudioRolloffMode::Linear) return maxD > minD ? Mathf::Clamp01(1.0f - (distance - minD) / (maxD - minD)) : 0.0f;
    // Logarithmic: the inverse distance, which stops falling at the max distance.
    return minD / std::min(distance, maxD);
}

namespace {
struct ListenerView {
    Vector3 position;
    Vector3 right;
    float volume;
    bool paused;
};
// Empty when no listener is enabled. Without an audio module the defaults are full volume and not
// paused.
std::optional<ListenerView> Listening() {
    AudioListener* l = AudioListener::Current();
    if (!l) return std::nullopt;
    const auto* state = World::Current().FindModule<AudioState>();
    return ListenerView{l->transform().Position(), l->transform().Right(), state ? state->volume : 1.0f,
                        state && state->paused};
}
}  // namespace

float AudioSource::GainAtListener() const {
    auto l = Listening();
    if (!l || mute_ || !IsActiveAndEnabled()) return 0.0f;
    if (l->paused && !ignoreListenerPause_) return 0.0f;
    const float distance = Vector3::Distance(transform().Position(), l->position);
    // The blend moves from no distance effect at 0 to full attenuation at 1: a blend of 0.5 with
    // attenuation 0.2 gives 0.6.
    const float spatial = Mathf::LerpUnclamped(1.0f, Attenuation(distance), spatialBlend_);
    return volume_ * spatial * (ignoreListenerVolume_ ? 1.0f : l->volume);
}

float AudioSource::PanAtListener() const {
    auto l = Listening();
    if (!l) return 0.0f;
    const Vector3 to = transform().Position() - l->position;
    // A source at the listener's position has no direction, so it is centred.
    if (to.SqrMagnitude() < 1e-8f) return 0.0f;
    // The dot product is 1 directly to the right, -1 to the left, and 0 ahead, behind or above.
    return Vector3::Dot(to.Normalized(), l->right) * spatialBlend_;
}

void AudioSource::OnEnable() {
    EnabledSet<AudioSource>::Of().Add(*this);
    AudioState::Of();  // the clock runs from the first source on
    if (playOnAwake_ && clip_ && !playing_) Play();
}

// Stopping loses the position, so a source enabled again starts from the beginning if it plays on
// awake.
void AudioSource::OnDisable() {
    Stop();
    if (auto* set = EnabledSet<AudioSource>::Find()) set->Remove(*this);
}

// ---------------------------------------------------------------------------------------------

float AudioListener::Volume() { return AudioState::Of().volume; }

bool AudioListener::SetVolume(float v) {
    if (!std::isfinite(v) || v < 0.0f) {
        Log::Error("AudioListener: volume " + std::to_string(v) + " refused (must be a number of at least 0)");
        return false;
    }
    AudioState::Of().volume = std::min(v, 1.0f);
    return true;
}

bool AudioListener::Pause() { return AudioState::Of().paused; }
void AudioListener::SetPause(bool paused) { AudioState::Of().paused = paused; }

AudioListener* AudioListener::Current() {
    auto* set = EnabledSet<AudioListener>::Find();
    if (!set) return nullptr;
    auto live = set->Live();
    return live.empty() ? nullptr : live.front();
}

// Sources held by the listener's pause have zero gain and fall out at the gain test.
std::vector<AudibleSound> AudioListener::Audible() {
    std::vector<AudibleSound> out;
    auto* set = EnabledSet<AudioSource>::Find();
    if (!set || !Current()) return out;
    for (AudioSource* s : set->Live()) {
        if (s->IsPaused()) continue;
        const float gain = s->GainAtListener();
        if (gain <= 0.0f) continue;
        const float pan = s->PanAtListener();
        if (s->IsPlaying() && !s->IsScheduled() && s->Clip())
            out.push_back({Ref<AudioSource>(s), s->Clip(), s->Time(), s->Pitch(), gain, pan, s->Loop(), false});
        for (const auto& o : s->OneShots())
            if (gain * o.volumeScale > 0.0f)
                out.push_back({Ref<AudioSource>(s), o.clip, o.time, s->Pitch(), std::min(gain * o.volumeScale, 1.0f), pan, false, true});
    }
    // A stable sort keeps equally loud sounds in the order they were collected.
    std::stable_sort(out.begin(), out.end(), [](const AudibleSound& a, const AudibleSound& b) { return a.gain > b.gain; });
    return out;
}

void AudioListener::OnEnable() { EnabledSet<AudioListener>::Of().Add(*this); }
void AudioListener::OnDisable() {
    if (auto* set = EnabledSet<AudioListener>::Find()) set->Remove(*this);
}

double AudioSettings::DspTime() { return AudioState::Of().dspTime; }

}  // namespace engine
