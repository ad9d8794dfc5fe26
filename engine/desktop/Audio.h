#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

struct AudibleSound;

// Sums the playing voices into interleaved stereo floats at kOutputRate. A voice plays
// interleaved samples of `channels` channels at `rate` (mixed down to mono, then panned), with a
// volume, a pitch (playback speed), looping and a distance gain. Thread-safe: the device thread
// mixes while the game thread changes voices.
class AudioMixer {
public:
    static constexpr int kOutputRate = 48000;
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        int channels = 1, rate = kOutputRate;
        float volume = 1, pitch = 1, gain = 1, pan = 0;  // pan -1 left .. 1 right
        bool loop = false;
        double position = 0;  // in sample frames of the voice's own rate
        bool playing = true;
    };

    // Makes the voices follow what the listener hears this frame (AudioListener::Audible): a new
    // sound starts a voice at its time, a known one takes the new gain, pitch and pan (and jumps
    // when its time moved away from what was played), a sound no longer heard stops.
    void Sync(const std::vector<AudibleSound>& audible);
    int VoiceCount() const;

    // A handle to the voice (stable until Remove).
    int Add(Voice voice);
    void Remove(int id);
    bool IsPlaying(int id) const;

    void Mix(float* stereo, int frames);


private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Voice>> voices_;
    struct Playing {
        const void* source;
        const void* clip;
        bool oneShot;
        int voice;
        bool heard;
    };
    std::vector<Playing> playing_;  // game thread only
    int nextId_ = 1;
};

// The SDL audio device the mixer plays into; silent, with one log line, where none exists.
class AudioOutput {
public:
    static constexpr int kSampleRate = AudioMixer::kOutputRate;
    ~AudioOutput();
    bool Open(AudioMixer& mixer);
    bool IsOpen() const { return device_ != 0; }
    void Close();

private:
    uint32_t device_ = 0;
};

}  // namespace engine
