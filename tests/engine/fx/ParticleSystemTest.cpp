/*
 * Checks how a particle system counts, ends and refuses input, by running a world in steps of 0.1
 * s and comparing particle counts with rate times time. The fixture's Make builds a system that
 * does not play on awake, and a test then starts it with Play, Emit or Simulate. Time passes only
 * through Frames or Simulate, so the expected numbers follow from the frames run so far.
 */
#include "engine/fx/ParticleSystem.h"

#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/WorldFixture.h"

namespace {
using namespace engine;

constexpr float kFrame = 0.1f;

class ParticleSystemTest : public testing_support::WorldTest {
protected:
    ParticleSystem* Make(float rate, float lifetime, bool loop = true, float duration = 5.0f) {
        auto* go = GameObject::Create("Fx");
        auto* p = go->AddComponent<ParticleSystem>();
        p->SetPlayOnAwake(false);
        p->SetRateOverTime(rate);
        p->SetStartLifetime(lifetime);
        p->SetLoop(loop);
        p->SetDuration(duration);
        return p;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndParticlesDieOfAge) {
    ParticleSystem* p = Make(10, 1.0f);
    p->Play();
    Frames(5, kFrame);
    EXPECT_EQ(p->ParticleCount(), 5);
    // 1.5 s have now passed and 15 particles were born, but those older than 1 s are gone, which
    // leaves 10 * 1 = 10.
    Frames(10, kFrame);  // steady state: one second of emission alive
    EXPECT_EQ(p->ParticleCount(), 10);
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_TRUE(p->IsAlive());
}

TEST_F(ParticleSystemTest, StopWithAndWithoutClearing) {
    ParticleSystem* keep = Make(10, 1.0f);
    ParticleSystem* wipe = Make(10, 1.0f);
    keep->Play();
    wipe->Play();
    Frames(5, kFrame);
    keep->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    wipe->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(keep->ParticleCount(), 5);
    EXPECT_TRUE(keep->IsAlive()) << "the live particles run out";
    EXPECT_EQ(wipe->ParticleCount(), 0);
    EXPECT_FALSE(wipe->IsAlive());
    EXPECT_FALSE(wipe->IsPlaying());
    Frames(5, kFrame);
    EXPECT_GT(keep->ParticleCount(), 0) << "the youngest was born 0.5 s ago with 1 s to live";
    // 1.1 s after the stop, even the last particle born has outlived its 1 s, and only then is the
    // system no longer alive.
    Frames(6, kFrame);
    EXPECT_EQ(keep->ParticleCount(), 0);
    EXPECT_FALSE(keep->IsAlive());
    EXPECT_FALSE(keep->IsPlaying());
}

TEST_F(ParticleSystemTest, EmitClearMaxAndAOneCycleEffectEnds) {
    // Rate 0 leaves Emit and the burst as the only sources. The 0.5 s lifetime keeps the six
    // emitted particles alive through the first frame, where 6 + 3 = 9 meets the limit of 8.
    ParticleSystem* p = Make(0, 0.5f, false, 0.3f);
    p->SetMaxParticles(8);
    p->SetBursts({{0.0f, 3}});
    p->Emit(6);
    EXPECT_EQ(p->ParticleCount(), 6) << "Emit works while stopped";
    p->Play();
    Frames(1, kFrame);
    EXPECT_EQ(p->ParticleCount(), 8) << "the burst is capped at the maximum";
    p->Clear();
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_TRUE(p->IsAlive()) << "still in its cycle";
    // 0.4 s since Play is past the 0.3 s cycle, and with no loop, no rate and the particles
    // cleared, nothing keeps the system alive.
    Frames(3, kFrame);
    EXPECT_FALSE(p->IsAlive());
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(ParticleSystemTest, ChildrenFollowAndSimulateJumpsAhead) {
    ParticleSystem* parent = Make(10, 2.0f);
    auto* childGo = GameObject::Create("Sparks", &parent->transform());
    auto* child = childGo->AddComponent<ParticleSystem>();
    child->SetPlayOnAwake(false);
    child->SetRateOverTime(20);
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(parent->IsAlive(true));

    // One second at rate 10 gives about 10 particles, and none dies because they live 2 s. The
    // margin of 1 allows for a birth right on the boundary.
    parent->Simulate(1.0f, false);
    EXPECT_NEAR(parent->ParticleCount(), 10, 1);
    EXPECT_TRUE(parent->IsPaused());
    const int held = parent->ParticleCount();
    Frames(3, kFrame);
    EXPECT_EQ(parent->ParticleCount(), held) << "paused after Simulate";
}

TEST_F(ParticleSystemTest, PlayOnAwakeAndBadValues) {
    auto* go = GameObject::Create("Smoke");
    auto* p = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(p->IsPlaying());
    const float bad[] = {-1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float v : bad) {
        // Cleared for each bad value, so that the count of 3 is one error per setter.
        Log::Clear();
        EXPECT_FALSE(p->SetStartLifetime(v));
        EXPECT_FALSE(p->SetRateOverTime(v));
        EXPECT_FALSE(p->SetSimulationSpeed(v));
        EXPECT_EQ(Log::Count(LogLevel::Error), 3);
    }
    // 5 and 10 are the defaults of a new system: a refused value must leave the old one in place.
    EXPECT_FLOAT_EQ(p->StartLifetime(), 5.0f);
    EXPECT_FLOAT_EQ(p->RateOverTime(), 10.0f);
    go->SetActive(false);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsPlaying());
}

}  // namespace
