/*
 * Drives a siren on a car built by hand and watches its lights, marks and sound. Init starts a
 * delayed search for a driver; the siren works once one is found and goes dark and silent when
 * that driver's exit event is raised. The frames run between the checks matter, because the search
 * and the blinking both need time to pass.
 */
#include <gtest/gtest.h>

#include "city/DummyDriver.h"
#include "city/PoliceSiren.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// A police car's siren with its two lights and marks, handed out as the pool does (Init).
class PoliceSirenTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        car = GameObject::Create("PoliceCar");
        // The car is inactive while it is put together, so the siren becomes active with its four
        // parts, its source and its clip already in place.
        car->SetActive(false);
        siren = car->AddComponent<PoliceSiren>();
        for (auto* slot : {&siren->BlueLight, &siren->RedLight, &siren->BlueMark, &siren->RedMark})
            *slot = GameObject::Create("Part", &car->transform());
        siren->SirenAudioSource = car->AddComponent<AudioSource>();
        // 8000 samples at 8000 Hz in one channel: one second of sound.
        siren->SirenSound = AudioClip::Create("Siren", 8000, 1, 8000);
        car->SetActive(true);
    }
    bool Shown(const Ref<GameObject>& o) const { return o->ActiveSelf(); }
    GameObject* car = nullptr;
    PoliceSiren* siren = nullptr;
};

TEST_F(PoliceSirenTest, WithoutADriverItStaysSilentAndDark) {
    siren->Init();
    // Well past the delay of the search, which the other test sees finished within 18 frames.
    Frames(60);
    EXPECT_FALSE(siren->working);
    EXPECT_FALSE(siren->SirenAudioSource->IsPlaying());
    for (auto* o : {&siren->BlueLight, &siren->RedLight, &siren->BlueMark, &siren->RedMark}) EXPECT_FALSE(Shown(*o));
}

TEST_F(PoliceSirenTest, WithADriverTheLightsTakeTurnsUntilTheDriverGetsOut) {
    auto* driver = GameObject::Create("Driver", &car->transform())->AddComponent<DummyDriver>();
    siren->Init();
    Frames(6);
    EXPECT_FALSE(siren->working) << "the driver is looked for a moment later";
    Frames(12);
    ASSERT_TRUE(siren->working);
    EXPECT_TRUE(siren->SirenAudioSource->IsPlaying());
    bool sawRed = false, sawBlue = false;
    for (int i = 0; i < 150; ++i) {
        Frames(1, 0.02f);
        // Unequal means exactly one of the two is on; both on or both off would fail.
        EXPECT_NE(Shown(siren->RedLight), Shown(siren->BlueLight)) << "one light at a time";
        EXPECT_NE(Shown(siren->RedMark), Shown(siren->BlueMark)) << "one mark at a time";
        sawRed |= Shown(siren->RedLight);
        sawBlue |= Shown(siren->BlueLight);
    }
    // Needed beside the checks in the loop, which a siren stuck on one colour would pass as well.
    EXPECT_TRUE(sawRed && sawBlue);
    driver->DummyExitEvent.Raise();
    EXPECT_FALSE(siren->working);
    EXPECT_FALSE(siren->SirenAudioSource->IsPlaying());
    EXPECT_FALSE(siren->SirenAudioSource->Clip());
    // More frames after the stop, to show that no blink still waiting switches a light on again.
    Frames(20);
    for (auto* o : {&siren->BlueLight, &siren->RedLight, &siren->BlueMark, &siren->RedMark}) EXPECT_FALSE(Shown(*o));
}

}  // namespace
