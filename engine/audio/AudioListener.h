#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

class AudioSource;

// One sound the listener hears this frame: the window's mixer plays `clip` from `time` at
// `pitch`, scaled by `gain`, panned by `pan`.
struct AudibleSound {
    Ref<AudioSource> source;
    std::shared_ptr<AudioClip> clip;
    double time = 0;    // seconds into the clip
    float pitch = 1;
    float gain = 0;     // 0..1: volume, one-shot scale, distance, listener volume
    float pan = 0;      // -1 left .. 1 right
    bool loop = false;
    bool oneShot = false;
};

// The ears of the scene: the first enabled listener hears the sources. Volume and pause are
// global (per World): pause holds every source that does not ignore it, so their time stops.
class AudioListener : public Behaviour {
public:
    static float Volume();
    static bool SetVolume(float volume);  // 0..1; refused (logged) when negative or not a number
    static bool Pause();
    static void SetPause(bool paused);

    // The listener that hears (first enabled, active), or null.
    static AudioListener* Current();
    // Everything audible now, loudest first; empty without a listener.
    static std::vector<AudibleSound> Audible();

    void OnEnable() override;
    void OnDisable() override;
};

// The audio clock: seconds of audio output since the World began, advanced with the unscaled
// frame time whether or not the listener is paused.
class AudioSettings {
public:
    static double DspTime();
    static int OutputSampleRate() { return 48000; }
};

}  // namespace engine
