#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Sound data: interleaved float samples in [-1, 1]. Clips are shared assets (std::shared_ptr).
// `Samples()` counts sample frames (one per channel set), so Length() = Samples() / Frequency().
class AudioClip {
public:
    AudioClip(std::string name, int samples, int channels, int frequency);

    // A silent clip of this size; null (logged) for a non-positive count, channel count or rate.
    static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency);
    // A sine tone, for sounds the content makes itself.
    static std::shared_ptr<AudioClip> Tone(std::string name, float hertz, float seconds, int frequency = 44100,
                                           float amplitude = 0.5f);
    // "Audio/Explosion" reads resources/Audio/Explosion.wav. A missing or broken file logs one
    // error naming it and gives null (a source with no clip stays silent).
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    // 8, 16, 24 or 32-bit PCM, or 32-bit float; null with a logged error otherwise.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::string_view bytes);

    const std::string& Name() const { return name_; }
    int Samples() const { return samples_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    float Length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }
    const std::vector<float>& Data() const { return data_; }
    // Writes interleaved samples from sample frame `offset`; false when they do not fit.
    bool SetData(const std::vector<float>& data, int offset);

private:
    std::string name_;
    int samples_;
    int channels_;
    int frequency_;
    std::vector<float> data_;
};

}  // namespace engine
