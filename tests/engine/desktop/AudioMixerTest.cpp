/*
 * Mixes voices into interleaved stereo buffers and compares samples with values worked out by
 * hand, then checks that Sync keeps the mixer's voices in step with what the listener reports.
 * Frame n of a buffer sits at out[2n] and out[2n + 1].
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/desktop/Audio.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::AudioMixer;

// Each value gives away its index: Ramp(4) is 0, 0.25, 0.5, 0.75.
std::shared_ptr<const std::vector<float>> Ramp(int n) {
    auto v = std::make_shared<std::vector<float>>();
    for (int i = 0; i < n; ++i) v->push_back(static_cast<float>(i) / n);
    return v;
}

TEST(AudioMixer, VolumePitchAndLoop) {
    AudioMixer m;
    AudioMixer::Voice v;
    v.samples = Ramp(4);
    v.volume = 0.5f;
    int once = m.Add(v);
    // The same struct is reused for the second voice; the first must keep the settings it was
    // added with.
    v.loop = true;
    v.pitch = 2;
    v.volume = 1;
    m.Add(v);
    float out[16];
    m.Mix(out, 8);
    // Frame 1: once plays 0.25 * 0.5; the looping voice at pitch 2 plays sample 2 (0.5).
    EXPECT_NEAR(out[2], 0.25f * 0.5f + 0.5f, 1e-6f);
    EXPECT_NEAR(out[3], out[2], 1e-6f);
    // Frame 5: the one-shot has ended; the loop wrapped back to sample 2.
    EXPECT_NEAR(out[10], 0.5f, 1e-6f);
    EXPECT_FALSE(m.IsPlaying(once));

    // A new call carries on where the last one stopped: 8 frames at pitch 2 are 16 samples, four
    // full laps of the clip.
    m.Mix(out, 1);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);  // loop back at sample 0
}

TEST(AudioMixer, StereoClipsAreMixedDownAndResampled) {
    AudioMixer m;
    AudioMixer::Voice v;
    v.samples = std::make_shared<std::vector<float>>(std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f});
    v.channels = 2;
    v.rate = AudioMixer::kOutputRate / 2;  // half rate: each clip frame lasts two output frames
    m.Add(v);
    float out[6];
    m.Mix(out, 3);
    // The clip frames average to (0.2 + 0.4) / 2 = 0.3 and (0.6 + 0.8) / 2 = 0.7, and halfway
    // between them lies 0.5.
    EXPECT_NEAR(out[0], 0.3f, 1e-6f);
    EXPECT_NEAR(out[2], 0.5f, 1e-6f);  // between the two frames
    EXPECT_NEAR(out[4], 0.7f, 1e-6f);
}

class AudioSyncTest : public testing_support::WorldTest {};

TEST_F(AudioSyncTest, VoicesFollowWhatTheListenerHears) {
    engine::GameObject::Create("Ears")->AddComponent<engine::AudioListener>();
    auto* source = engine::GameObject::Create("Horn")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Tone("horn", 440, 1.0f, 48000, 0.5f));
    source->SetLoop(true);
    source->Play();
    Frames(1);
    AudioMixer mixer;
    mixer.Sync(engine::AudioListener::Audible());
    EXPECT_EQ(mixer.VoiceCount(), 1);
    float out[2 * 256];
    mixer.Mix(out, 256);
    // A tone keeps passing through zero, so the loudest sample is taken instead of any single one.
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f) << "the tone is heard";

    Frames(1);
    mixer.Sync(engine::AudioListener::Audible());
    EXPECT_EQ(mixer.VoiceCount(), 1) << "the same sound keeps its voice";
    source->Stop();
    Frames(1);
    mixer.Sync(engine::AudioListener::Audible());
    EXPECT_EQ(mixer.VoiceCount(), 0);
    // The buffer still holds the tone, so exact zeros show that Mix overwrites it even with no
    // voices.
    mixer.Mix(out, 256);
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

}  // namespace
