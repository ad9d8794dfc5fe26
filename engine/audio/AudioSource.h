#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

// Plays a clip at its object's position. Headless, a playing source advances its time with the
// unscaled frame time times its pitch at the start of each frame (sound ignores the time scale);
// `AudioListener::Audible()` tells what the listener hears. Volumes are 0..1 (above 1 is clamped);
// negative or non-number volumes, pitches and distances are refused with a logged error.
class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // Changing the clip stops the source.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float Volume() const { return volume_; }
    bool SetVolume(float volume);
    float Pitch() const { return pitch_; }
    bool SetPitch(float pitch);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool Mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    // 0: plain (2D), 1: fully positioned (3D) with distance attenuation and panning.
    float SpatialBlend() const { return spatialBlend_; }
    bool SetSpatialBlend(float blend);
    float MinDistance() const { return minDistance_; }
    bool SetMinDistance(float distance);
    float MaxDistance() const { return maxDistance_; }
    bool SetMaxDistance(float distance);
    AudioRolloffMode RolloffMode() const { return rolloff_; }
    void SetRolloffMode(AudioRolloffMode mode) { rolloff_ = mode; }
    bool IgnoreListenerPause() const { return ignoreListenerPause_; }
    void SetIgnoreListenerPause(bool on) { ignoreListenerPause_ = on; }
    bool IgnoreListenerVolume() const { return ignoreListenerVolume_; }
    void SetIgnoreListenerVolume(bool on) { ignoreListenerVolume_ = on; }
    int Priority() const { return priority_; }
    void SetPriority(int p) { priority_ = p < 0 ? 0 : p > 256 ? 256 : p; }

    // Seconds into the clip; setting outside the clip clamps into it.
    float Time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);
    int TimeSamples() const;
    void SetTimeSamples(int samples);

    // Plays the clip from the start (or from where Pause left it, see UnPause).
    void Play();
    // Plays after `delay` seconds of the audio clock.
    void PlayDelayed(float delay);
    // Starts when AudioSettings::DspTime() reaches `dspTime` (at once when already past it).
    void PlayScheduled(double dspTime);
    // Stops when the audio clock reaches `dspTime` (a scheduled start keeps its time).
    void SetScheduledEndTime(double dspTime);
    void SetScheduledStartTime(double dspTime);
    void Pause();
    void UnPause();
    void Stop();
    // True while the clip plays (also while waiting for a scheduled start), false when paused.
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    bool IsScheduled() const { return scheduledStart_ >= 0.0; }

    // Plays a clip once over whatever plays, at volume * scale; not stopped by Stop's time but by
    // Stop itself. Several may play at once.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    int PlayingOneShots() const { return static_cast<int>(oneShots_.size()); }

    // Plays a clip at a point on a new object ("One shot audio", fully positioned) that is
    // destroyed when the clip ends. Returns that source (null without a clip).
    static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume = 1.0f);

    // The gain this source reaches the listener with (volume, mute, distance, listener volume
    // and pause), 0 without a listener; and the stereo pan there, -1 left to 1 right.
    float GainAtListener() const;
    float PanAtListener() const;
    // The distance attenuation alone, 0..1.
    float Attenuation(float distance) const;

    void OnEnable() override;
    void OnDisable() override;

    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
        double time = 0;
    };
    const std::vector<OneShot>& OneShots() const { return oneShots_; }

    // ---- engine use: one frame of audio time ----
    void Advance(double seconds, double dspNow);
    bool DestroyWhenDone() const { return destroyWhenDone_; }

private:
    bool Refused(float value, const char* what) const;
    void Begin(double offset);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    AudioRolloffMode rolloff_ = AudioRolloffMode::Logarithmic;
    bool ignoreListenerPause_ = false;
    bool ignoreListenerVolume_ = false;
    int priority_ = 128;

    double time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    double scheduledStart_ = -1;
    double scheduledEnd_ = -1;
    std::vector<OneShot> oneShots_;
    bool destroyWhenDone_ = false;
};

}  // namespace engine
