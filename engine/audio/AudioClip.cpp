/*
 * Builds sound clips from silence, a generated sine tone or WAV bytes, and keeps them as
 * interleaved floats. Load fetches the bytes and passes them to FromWav, which walks the chunks,
 * checks the format and converts each sample through the small byte readers. Create checks sizes
 * for clips made in code, while FromWav does its own checks before constructing. Failures in these
 * factories are logged and return null, so callers must test the result.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Mathf.h"

namespace engine {

// Checks nothing itself; Create and FromWav validate first. The product is formed in size_t
// because samples times channels could overflow an int.
AudioClip::AudioClip(std::string name, int samples, int channels, int frequency)
    : name_(std::move(name)), samples_(samples), channels_(channels), frequency_(frequency),
      data_(static_cast<size_t>(samples) * static_cast<size_t>(channels), 0.0f) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels, int frequency) {
    if (samples <= 0 || channels <= 0 || channels > 8 || frequency <= 0) {
        Log::Error("AudioClip '" + name + "': " + std::to_string(samples) + " samples, " + std::to_string(channels) +
                   " channels at " + std::to_string(frequency) + " Hz refused");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), samples, channels, frequency);
}

// Half a second at 44100 Hz gives 22050 samples. A non-finite or negative duration, or a zero
// rate, ends up as a count or rate that Create refuses, so the division by frequency is reached
// only with a positive rate. The amplitude is used as given, without clamping to [-1, 1].
std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float hertz, float seconds, int frequency, float amplitude) {
    const int samples = std::isfinite(seconds) ? static_cast<int>(std::lround(seconds * static_cast<float>(frequency))) : 0;
    auto clip = Create(std::move(name), samples, 1, frequency);
    if (!clip) return nullptr;
    for (int i = 0; i < samples; ++i)
        clip->data_[static_cast<size_t>(i)] =
            amplitude * std::sin(2.0f * Mathf::PI * hertz * static_cast<float>(i) / static_cast<float>(frequency));
    return clip;
}

// The offset counts frames, so in a stereo clip offset 10 starts at element 20. The write is all
// or nothing: data that would pass the end leaves the clip untouched.
bool AudioClip::SetData(const std::vector<float>& data, int offset) {
    const size_t start = static_cast<size_t>(offset) * static_cast<size_t>(channels_);
    if (offset < 0 || start + data.size() > data_.size()) return false;
    std::copy(data.begin(), data.end(), data_.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

namespace {
// WAV numbers are little-endian. Assembling them byte by byte works on any host and at any
// alignment: 44 AC 00 00 gives 0xAC44, or 44100. The caller must ensure that four bytes are
// available.
uint32_t U32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
uint16_t U16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
// Brings one stored sample into [-1, 1]. FromWav has already limited bits to 8, 16, 24 or 32, so
// the default case is 32-bit.
float Sample(std::string_view b, size_t at, int bits, bool isFloat) {
    switch (bits) {
        // 8-bit WAV samples are unsigned around 128: 0 becomes -1 and 128 becomes 0.
        case 8: return (static_cast<float>(static_cast<uint8_t>(b[at])) - 128.0f) / 128.0f;
        case 16: return static_cast<float>(static_cast<int16_t>(U16(b, at))) / 32768.0f;
        case 24: {
            const uint32_t raw = static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16);
            // Shifting up and back down copies the sign bit of the 24-bit value into the top byte:
            // FF FF FF becomes -1 instead of 16777215.
            const int32_t v = static_cast<int32_t>(raw << 8) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: {
            const uint32_t raw = U32(b, at);
            if (isFloat) {
                float f;
                std::memcpy(&f, &raw, sizeof f);
                // A NaN or infinity in the file becomes silence, so it cannot spread through later
                // mixing.
                return std::isfinite(f) ? Mathf::Clamp(f, -1.0f, 1.0f) : 0.0f;
            }
            return static_cast<float>(static_cast<double>(static_cast<int32_t>(raw)) / 2147483648.0);
        }
    }
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::string_view b) {
    // Holds name by reference, so name may be moved from only after the last possible failure.
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        Log::Error("AudioClip '" + name + "': not a usable WAV file (" + why + ")");
        return nullptr;
    };
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return fail("no RIFF/WAVE header");
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::string_view data;
    bool haveData = false;
    // Chunks may come in any order, and unknown ones are skipped, so samples are converted only
    // after the walk. The loop condition also keeps body within the buffer, so the subtraction
    // below cannot wrap.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const uint64_t size = U32(b, at + 4);
        const size_t body = at + 8;
        if (size > b.size() - body) return fail("a chunk runs past the end");
        if (id == "fmt ") {
            if (size < 16) return fail("short format chunk");
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
            if (format == 0xFFFE && size >= 26) format = U16(b, body + 24);  // extensible: the sub-format
        } else if (id == "data") {
            data = b.substr(body, static_cast<size_t>(size));
            haveData = true;
        }
        // Chunks are padded to an even length: a 5-byte chunk takes 6 bytes.
        at = body + static_cast<size_t>(size) + (size & 1u);
    }
    if (!format || !haveData) return fail("no format or data chunk");
    const bool isFloat = format == 3;
    if (!(format == 1 || (isFloat && bits == 32))) return fail("unsupported sample format");
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return fail("unsupported sample size");
    // A stored rate too large for int turns negative in the cast and is refused here too.
    if (channels <= 0 || channels > 8 || rate <= 0 || rate > 384000) return fail("bad channel count or rate");
    const size_t frameBytes = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
    // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 2 frames.
    const size_t frames = data.size() / frameBytes;
    if (frames == 0) return fail("no samples");
    auto clip = std::make_shared<AudioClip>(std::move(name), static_cast<int>(frames), channels, rate);
    for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i)
        clip->data_[i] = Sample(data, i * static_cast<size_t>(bits / 8), bits, isFloat);
    return clip;
}

// Tries the path with ".wav" added, then the path as written. The clip is named after the last
// path segment, so "Audio/Explosion" becomes "Explosion".
std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    const std::string key(path);
    std::optional<std::string> bytes = Resources::LoadText(key + ".wav");
    if (!bytes) bytes = Resources::LoadText(key);
    if (!bytes) {
        Log::Error("AudioClip '" + key + "' not found under the resources folder; the sound stays silent");
        return nullptr;
    }
    const size_t slash = key.find_last_of('/');
    return FromWav(slash == std::string::npos ? key : key.substr(slash + 1), *bytes);
}

}  // namespace engine
