/*
 * Steps a world in frames of 0.1 s and checks what audio sources report: play position, gain, pan
 * and whether they still play. Nothing is listened to; the tests read the sources themselves and
 * the list of audible sounds kept by AudioListener. Playback follows the audio clock and not the
 * scaled game time. Pause and volume on the listener act on all sources together with each
 * source's own settings.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "tests/support/WorldFixture.h"

namespace {
using namespace engine;

constexpr float kFrame = 0.1f;

class AudioSourceTest : public testing_support::WorldTest {
protected:
    // The base set-up comes first because objects need its world. The clip has 1000 mono samples
    // at 1000 Hz, so it lasts one second and a sample index equals milliseconds.
    void SetUp() override {
        WorldTest::SetUp();
        listener = GameObject::Create("Listener")->AddComponent<AudioListener>();
        clip = AudioClip::Create("one-second", 1000, 1, 1000);
    }
    // Play on awake is switched off, so a source is silent until the test itself starts it.
    AudioSource* MakeSource(const Vector3& at = {}, bool play = false) {
        auto* go = GameObject::Create("Source");
        go->transform().SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetClip(clip);
        if (play) s->Play();
        return s;
    }
    AudioListener* listener = nullptr;
    std::shared_ptr<AudioClip> clip;
};

TEST_F(AudioSourceTest, TimeAdvancesWithPitchAndEndsOrWraps) {
    AudioSource* once = MakeSource({}, true);
    AudioSource* looped = MakeSource({}, true);
    looped->SetLoop(true);
    AudioSource* fast = MakeSource({}, true);
    fast->SetPitch(2.0f);
    Time::SetTimeScale(0.0f);  // sound keeps going while the game is frozen

    Frames(4, kFrame);
    EXPECT_NEAR(once->Time(), 0.4f, 1e-4f);
    EXPECT_EQ(once->TimeSamples(), 400);
    EXPECT_NEAR(fast->Time(), 0.8f, 1e-4f);

    // Twelve frames in all: the looped source wraps to 1.2 - 1 = 0.2, while the finished one goes
    // back to time 0. At pitch 2 the clip was already used up after 0.5 s.
    Frames(8, kFrame);  // 1.2 s in
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_FLOAT_EQ(once->Time(), 0.0f);
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_NEAR(looped->Time(), 0.2f, 1e-4f);
    EXPECT_FALSE(fast->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsEndOnTheirOwnAndStopClearsThem) {
    AudioSource* s = MakeSource();
    auto shortClip = AudioClip::Create("short", 250, 1, 1000);
    s->PlayOneShot(shortClip, 0.5f);
    s->PlayOneShot(clip);
    EXPECT_FALSE(s->IsPlaying()) << "one-shots are not the source's own clip";
    // At 0.3 s the 0.25 s clip is over and the one-second clip still runs, so a single one-shot is
    // left.
    Frames(3, kFrame);
    EXPECT_EQ(s->PlayingOneShots(), 1);
    auto audible = AudioListener::Audible();
    ASSERT_EQ(audible.size(), 1u);
    EXPECT_TRUE(audible[0].oneShot);
    EXPECT_NEAR(audible[0].time, 0.3, 1e-4);
    s->Stop();
    EXPECT_EQ(s->PlayingOneShots(), 0);
}

TEST_F(AudioSourceTest, ScheduledStartAndEndFollowTheAudioClock) {
    Frames(2, kFrame);
    const double now = AudioSettings::DspTime();
    EXPECT_NEAR(now, 0.2, 1e-6);
    AudioSource* s = MakeSource();
    // Start and end lie between frame steps on purpose. The start must count from its exact time,
    // so at now + 0.3 the position is 0.3 - 0.25 = 0.05 and not a whole frame.
    s->PlayScheduled(now + 0.25);
    s->SetScheduledEndTime(now + 0.65);
    Frames(2, kFrame);  // clock at now + 0.2: not yet
    EXPECT_TRUE(s->IsScheduled());
    EXPECT_FLOAT_EQ(s->Time(), 0.0f);
    Frames(1, kFrame);  // now + 0.3: started 0.05 s ago
    EXPECT_FALSE(s->IsScheduled());
    EXPECT_NEAR(s->Time(), 0.05f, 1e-4f);
    Frames(3, kFrame);  // now + 0.6
    EXPECT_TRUE(s->IsPlaying());
    // The clock is at now + 0.7. The clip alone would have lasted until now + 1.25, so it is the
    // scheduled end that stops it.
    Frames(1, kFrame);  // past the end time
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseHoldsSourcesAndVolumeScalesGain) {
    AudioSource* s = MakeSource({}, true);
    AudioSource* menu = MakeSource({}, true);
    menu->SetIgnoreListenerPause(true);
    Frames(2, kFrame);
    AudioListener::SetPause(true);
    Frames(3, kFrame);
    EXPECT_NEAR(s->Time(), 0.2f, 1e-4f) << "held while paused";
    EXPECT_NEAR(menu->Time(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(s->GainAtListener(), 0.0f);
    // Only the menu source is left in the list; a held source does not count as audible.
    EXPECT_EQ(AudioListener::Audible().size(), 1u);
    AudioListener::SetPause(false);
    Frames(1, kFrame);
    // It goes on from 0.2, so the three paused frames are not skipped over.
    EXPECT_NEAR(s->Time(), 0.3f, 1e-4f);

    AudioListener::SetVolume(0.5f);
    s->SetVolume(0.8f);
    EXPECT_FLOAT_EQ(s->GainAtListener(), 0.4f);
    s->SetMute(true);
    EXPECT_FLOAT_EQ(s->GainAtListener(), 0.0f);
}

TEST_F(AudioSourceTest, DistanceAttenuationAtTheListener) {
    // With a minimum distance of 1 and a maximum of 11, linear gain at 6 is (11 - 6) / (11 - 1) =
    // 0.5 and reaches 0 beyond 11. Logarithmic gain is minimum over distance, 1 / 4 = 0.25 at 4.
    // It stops falling at the maximum, so 40 still gives 1 / 11, and closer than the minimum it
    // stays at 1.
    struct Case {
        AudioRolloffMode mode;
        float distance;
        float expected;
    } cases[] = {
        {AudioRolloffMode::Linear, 1.0f, 1.0f},       {AudioRolloffMode::Linear, 6.0f, 0.5f},
        {AudioRolloffMode::Linear, 20.0f, 0.0f},      {AudioRolloffMode::Logarithmic, 0.5f, 1.0f},
        {AudioRolloffMode::Logarithmic, 4.0f, 0.25f}, {AudioRolloffMode::Logarithmic, 40.0f, 1.0f / 11.0f},
    };
    for (const Case& c : cases) {
        AudioSource* s = MakeSource({c.distance, 0, 0}, true);
        s->SetRolloffMode(c.mode);
        s->SetMinDistance(1);
        s->SetMaxDistance(11);
        s->SetSpatialBlend(1);
        EXPECT_NEAR(s->GainAtListener(), c.expected, 1e-4f) << c.distance;
        EXPECT_GT(s->PanAtListener(), 0.99f) << "to the listener's right";
        s->SetSpatialBlend(0);
        EXPECT_FLOAT_EQ(s->GainAtListener(), 1.0f) << "a 2D sound ignores distance";
        Destroy(&s->gameObject());
    }
    listener->SetEnabled(false);
    EXPECT_TRUE(AudioListener::Audible().empty()) << "nothing is heard without a listener";
}

TEST_F(AudioSourceTest, BadValuesAreRefusedAndTheOldKept) {
    AudioSource* s = MakeSource();
    s->SetVolume(0.7f);
    s->SetPitch(1.5f);
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for less than zero would let it through.
    const float bad[] = {-0.5f, std::numeric_limits<float>::quiet_NaN()};
    for (float v : bad) {
        Log::Clear();
        EXPECT_FALSE(s->SetVolume(v));
        EXPECT_FALSE(s->SetPitch(v));
        EXPECT_FALSE(AudioListener::SetVolume(v));
        // One error for each of the three setters; the log is cleared at the start of every round.
        EXPECT_EQ(Log::Count(LogLevel::Error), 3);
    }
    EXPECT_FLOAT_EQ(s->Volume(), 0.7f);
    EXPECT_FLOAT_EQ(s->Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
    // Too large a volume is clamped to 1, unlike the bad values above, which leave the old one in
    // place.
    s->SetVolume(4.0f);
    EXPECT_FLOAT_EQ(s->Volume(), 1.0f);
}

TEST_F(AudioSourceTest, MissingClipLogsOnceAndTheSourceStaysSilent) {
    auto missing = AudioClip::Load("Audio/NoSuchSound");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Audio/NoSuchSound"));
    AudioSource* s = MakeSource();
    s->SetClip(missing);
    s->Play();
    s->PlayOneShot(missing);
    Frames(2, kFrame);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(AudioListener::Audible().empty());
}

TEST_F(AudioSourceTest, WavFromResourcesAndBrokenWav) {
    // 4 frames of 16-bit stereo at 8 kHz.
    std::string wav = "RIFF";
    // WAV numbers are little-endian, so the lowest byte is written first.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        wav.push_back(static_cast<char>(v & 0xFF));
        wav.push_back(static_cast<char>(v >> 8));
    };
    // The RIFF size counts everything after itself: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data header, then 16 bytes of samples.
    u32(36 + 16);
    wav += "WAVEfmt ";
    u32(16);
    // Format 1 is plain PCM.
    u16(1);
    u16(2);
    u32(8000);
    // Bytes per second: 8000 frames of 4 bytes, each frame being two channels of two bytes.
    u32(8000 * 4);
    u16(4);
    u16(16);
    wav += "data";
    u32(16);
    // Samples alternate left and right. 0x4000 is 16384 / 32768 = 0.5, and 0x8000 read as signed
    // is -32768, or -1.
    for (int i = 0; i < 8; ++i) u16(i % 2 ? 0x8000 : 0x4000);
    // The override carries the file extension, the load below does not, and the clip is named
    // after the last part of the path.
    Resources::SetOverride("Audio/Test.wav", wav);
    auto clip = AudioClip::Load("Audio/Test");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Test");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Samples(), 4);
    EXPECT_FLOAT_EQ(clip->Length(), 4.0f / 8000.0f);
    EXPECT_FLOAT_EQ(clip->Data()[0], 0.5f);
    EXPECT_FLOAT_EQ(clip->Data()[1], -1.0f);

    Log::Clear();
    // 30 bytes end inside the format chunk, which runs from byte 20 to 36, so no sample data is
    // reached.
    std::string truncated = wav.substr(0, 30);
    EXPECT_EQ(AudioClip::FromWav("cut", truncated), nullptr);
    EXPECT_EQ(AudioClip::FromWav("noise", "not a wav at all"), nullptr);
    EXPECT_EQ(Log::Count(LogLevel::Error), 2);
    // Overrides belong to Resources and not to this test, so they are removed here.
    Resources::ClearOverrides();
}

TEST_F(AudioSourceTest, ClipAtPointPlaysThenItsObjectGoes) {
    AudioSource* s = AudioSource::PlayClipAtPoint(clip, {3, 0, 0}, 0.5f);
    ASSERT_NE(s, nullptr);
    // Taken while the object is alive, as the source pointer must not be used once the clip has
    // ended.
    Ref<GameObject> object(&s->gameObject());
    EXPECT_FLOAT_EQ(s->SpatialBlend(), 1.0f);
    Frames(5, kFrame);
    ASSERT_TRUE(object);
    EXPECT_EQ(AudioListener::Audible().size(), 1u);
    // Eleven frames make 1.1 s, just past the end of the clip.
    Frames(6, kFrame);
    EXPECT_FALSE(object) << "destroyed when the clip ended";
}

TEST_F(AudioSourceTest, PlayOnAwakeOnEnableAndDisableStops) {
    auto* go = GameObject::Create("Ambient");
    // Inactive while it is set up, so that switching it on is what starts the clip. Play on awake
    // is left at its default.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->SetLoop(true);
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
}

}  // namespace
