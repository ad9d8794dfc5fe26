#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/desktop/Audio.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::AudioMixer;

std::shared_ptr<const std::vector<float>> Ramp(int n) {
    auto v = std::make_shared<std::vector<float>>();
    for (int i = 0; i < n; ++i) v->push_back(static_cast<float>(i) / n);
    return v;
}

TEST(AudioMixer, VolumePitchLoopAndListener) {
    AudioMixer m;
    AudioMixer::Voice v;
    v.samples = Ramp(4);
    v.volume = 0.5f;
    int once = m.Add(v);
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

    m.SetListener(0.5f, false);
    m.Mix(out, 1);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);  // loop back at sample 0
    m.Mix(out, 1);
    EXPECT_NEAR(out[0], 0.5f * 0.5f, 1e-6f);
    m.SetListener(1, true);
    m.Mix(out, 4);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 0.0f);
}

TEST(AudioMixer, AttenuationFallsWithDistanceAndRejectsBadRanges) {
    struct Case {
        float d, min, max, want;
    } cases[] = {
        {0.5f, 1, 10, 1}, {1, 1, 10, 1}, {10, 1, 10, 0}, {50, 1, 10, 0},
        {2, 0, 10, 0},    {0, 0, 10, 1}, {5, 3, 2, 0},   {std::numeric_limits<float>::quiet_NaN(), 1, 10, 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(AudioMixer::Attenuation(c.d, c.min, c.max), c.want) << c.d << " " << c.min << " " << c.max;
    float prev = 1;
    for (float d = 1.5f; d < 10; d += 0.5f) {
        float g = AudioMixer::Attenuation(d, 1, 10);
        EXPECT_LT(g, prev);
        prev = g;
    }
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
    mixer.Mix(out, 256);
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

}  // namespace
