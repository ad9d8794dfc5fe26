#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// Sums the playing voices into interleaved stereo floats. Voices are mono sample buffers at the
// output rate; each has a volume, a pitch (playback speed), looping and a distance gain that the
// caller sets from the listener's position. Thread-safe: the device thread mixes while the game
// thread changes voices.
class AudioMixer {
public:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        float volume = 1, pitch = 1, gain = 1, pan = 0;  // pan -1 left .. 1 right
        bool loop = false;
        double position = 0;  // in samples
        bool playing = true;
    };

    // A handle to the voice (stable until Remove).
    int Add(Voice voice);
    void Update(int id, float volume, float pitch, float gain, float pan);
    void Remove(int id);
    bool IsPlaying(int id) const;
    void SetListener(float volume, bool paused);

    void Mix(float* stereo, int frames);

    // Gain of a 3D source at `distance`: 1 inside minDistance, falling as minDistance / distance
    // and reaching 0 at maxDistance (bad or reversed ranges give 1 inside and 0 outside).
    static float Attenuation(float distance, float minDistance, float maxDistance);

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Voice>> voices_;
    int nextId_ = 1;
    float listenerVolume_ = 1;
    bool paused_ = false;
};

// The SDL audio device the mixer plays into; silent, with one log line, where none exists.
class AudioOutput {
public:
    static constexpr int kSampleRate = 48000;
    ~AudioOutput();
    bool Open(AudioMixer& mixer);
    bool IsOpen() const { return device_ != 0; }
    void Close();

private:
    uint32_t device_ = 0;
};

}  // namespace engine
