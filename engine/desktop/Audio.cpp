/*
 * Mixes voices into stereo floats and feeds them to an SDL audio device. Two threads meet here:
 * SDL's device thread enters through Callback and runs Mix, while the game thread starts, updates
 * and removes voices through Sync. mutex_ guards voices_ and nextId_; playing_, which ties a heard
 * sound to its voice id, is used by Sync alone and stays outside the lock. The mixer given to
 * AudioOutput::Open has to outlive the open device, which keeps a raw pointer to it until Close.
 */
#include "engine/desktop/Audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"

namespace engine {

int AudioMixer::Add(Voice voice) {
    std::lock_guard lock(mutex_);
    voices_.emplace_back(nextId_, std::move(voice));
    return nextId_++;
}

void AudioMixer::Remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const auto& e) { return e.first == id; });
}

bool AudioMixer::IsPlaying(int id) const {
    std::lock_guard lock(mutex_);
    for (const auto& [vid, v] : voices_)
        if (vid == id) return v.playing;
    return false;
}

void AudioMixer::Mix(float* out, int frames) {
    // Voices are added onto the buffer, so it has to start at zero; with nothing playing this is
    // the silence the device gets.
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    std::lock_guard lock(mutex_);
    for (auto& [id, v] : voices_) {
        if (!v.playing || !v.samples || v.samples->empty()) continue;
        const auto& s = *v.samples;
        const int ch = std::max(1, v.channels);
        const size_t frameCount = s.size() / static_cast<size_t>(ch);
        if (frameCount == 0) continue;
        const double n = static_cast<double>(frameCount);
        // Source frames to advance per output frame: a 24000 Hz clip at pitch 1 gives 0.5. A zero,
        // negative or non-finite pitch gives 0, which holds the voice in place.
        const float pitch = (std::isfinite(v.pitch) && v.pitch > 0 ? v.pitch : 0.0f) * static_cast<float>(v.rate) / kOutputRate;
        auto mono = [&](size_t i) {
            float sum = 0;
            for (int k = 0; k < ch; ++k) sum += s[i * ch + k];
            return sum / static_cast<float>(ch);
        };
        const float amp = v.volume * v.gain;
        // Panning lowers the far side and never boosts the near one: pan 0.5 gives left 0.5 and
        // right 1 times amp.
        const float left = amp * std::min(1.0f, 1 - v.pan), right = amp * std::min(1.0f, 1 + v.pan);
        for (int f = 0; f < frames && v.playing; ++f) {
            if (v.position >= n) {
                if (!v.loop) {
                    v.playing = false;
                    break;
                }
                // Keeps the fraction past the end, so a loop stays in step: with 100 frames,
                // position 100.5 continues at 0.5.
                v.position = std::fmod(v.position, n);
            }
            // Linear interpolation between neighbours so pitch changes stay smooth.
            size_t i = static_cast<size_t>(v.position);
            float t = static_cast<float>(v.position - static_cast<double>(i));
            float here = mono(i);
            float next = i + 1 < frameCount ? mono(i + 1) : (v.loop ? mono(0) : 0.0f);
            float sample = here + (next - here) * t;
            out[2 * f] += sample * left;
            out[2 * f + 1] += sample * right;
            v.position += pitch;
        }
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int AudioMixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void AudioMixer::Sync(const std::vector<AudibleSound>& audible) {
    for (Playing& p : playing_) p.heard = false;
    for (const AudibleSound& a : audible) {
        if (!a.clip || a.clip->Data().empty()) continue;
        const void* source = a.source.Get();
        // An entry already marked heard is passed over, so two equal sounds from one source claim
        // two separate voices.
        auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) {
            return !p.heard && p.source == source && p.clip == a.clip.get() && p.oneShot == a.oneShot;
        });
        const double frame = a.time * a.clip->Frequency();
        if (it == playing_.end()) {
            Voice v;
            // The clip stays alive while the voice holds its samples.
            v.samples = std::shared_ptr<const std::vector<float>>(a.clip, &a.clip->Data());
            v.channels = a.clip->Channels();
            v.rate = a.clip->Frequency();
            v.pitch = a.pitch, v.gain = a.gain, v.pan = std::clamp(a.pan, -1.0f, 1.0f), v.loop = a.loop;
            v.position = frame;
            playing_.push_back({source, a.clip.get(), a.oneShot, Add(std::move(v)), true});
            continue;
        }
        it->heard = true;
        // Taken only after the branch above, because Add locks the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        for (auto& [id, v] : voices_) {
            if (id != it->voice) continue;
            v.pitch = a.pitch, v.gain = a.gain, v.pan = std::clamp(a.pan, -1.0f, 1.0f), v.loop = a.loop;
            // Resynchronise when the model's time moved away (a seek, a restart), by more than a
            // frame's worth of play.
            if (std::abs(v.position - frame) > 0.1 * a.clip->Frequency()) v.position = frame, v.playing = true;
        }
    }
    // Voices go first, since the entry erased below holds their id.
    for (const Playing& p : playing_)
        if (!p.heard) Remove(p.voice);
    std::erase_if(playing_, [](const Playing& p) { return !p.heard; });
}

namespace {
void Callback(void* user, Uint8* stream, int bytes) {
    static_cast<AudioMixer*>(user)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open(AudioMixer& mixer) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("Audio: no audio device (") + SDL_GetError() + "); running silent");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = &mixer;
    // The last argument allows no format changes, so SDL converts where needed and Mix can rely on
    // stereo floats at kSampleRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Info(std::string("Audio: no audio device (") + SDL_GetError() + "); running silent");
        // Balances the init here, because Close returns early while device_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

}  // namespace engine
