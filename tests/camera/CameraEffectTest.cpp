/*
 * Runs camera effects frame by frame and measures what they do to a camera. Each frame a small rig
 * behaviour writes the camera's position and then calls the manager's PostUpdate, so an effect's
 * displacement is the difference between the camera and the rig's pos. Rotation is not rewritten,
 * so a leftover turn would show in later frames. The manager keeps one component per kind and
 * returns it again when asked, which the tests use to replay an effect or look up its state.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "tests/support/WorldFixture.h"
#include "camera/EffectManager.h"
#include "camera/SmoothRandom.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// A camera placed by a "rig" every frame before the effects run (as the camera manager does), and
// the effect manager moving it afterwards. Like the rig's modes it keeps the present turn (modes
// turn on from where the camera points), so the shakes remove their last offset themselves.
class PoseWriter : public engine::Behaviour {
public:
    void LateUpdate() override {
        if (!cam) return;
        // The position has to be written before PostUpdate: written afterwards, it would wipe out
        // the displacement the effects have just applied.
        cam->transform().SetPosition(pos);
        if (EffectManager* m = EffectManager::Instance()) m->PostUpdate();
    }
    engine::Ref<engine::Camera> cam;
    Vector3 pos{0, 2, 0};
};

class EffectTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // A fixed seed gives the shakes the same random course in each run.
        SmoothRandom::Reseed(0);
        engine::GameObject* camObject = engine::GameObject::Create("MainCamera");
        cam = camObject->AddComponent<engine::Camera>();
        engine::GameObject* fx = engine::GameObject::Create("CameraEffects");
        manager = fx->AddComponent<EffectManager>();
        manager->UnityCamera = cam;
        writer = engine::GameObject::Create("Rig")->AddComponent<PoseWriter>();
        writer->cam = cam;
    }
    // The view's pitch in degrees, up positive.
    float PitchUp() {
        float x = cam->transform().Rotation().EulerAngles().x;
        // Angles above 180 stand for negative turns, and positive x looks down: a tilt up by 10
        // reads 350, becomes -10 and is returned as 10.
        if (x > 180) x -= 360;
        return -x;
    }
    static bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

    engine::Camera* cam = nullptr;
    EffectManager* manager = nullptr;
    PoseWriter* writer = nullptr;
};

TEST_F(EffectTest, CreateReusesOneComponentPerKindAndRefusesUnknownValues) {
    struct Case { CameraEffects::Type type; bool (*is)(CameraEffect*); };
    const Case cases[] = {
        {CameraEffects::Type::Explosion, [](CameraEffect* e) { return dynamic_cast<ExplosionCFX*>(e) != nullptr; }},
        {CameraEffects::Type::Stomp, [](CameraEffect* e) { return dynamic_cast<Stomp*>(e) != nullptr; }},
        {CameraEffects::Type::Earthquake, [](CameraEffect* e) { return dynamic_cast<Earthquake*>(e) != nullptr; }},
        {CameraEffects::Type::Yes, [](CameraEffect* e) { return dynamic_cast<Yes*>(e) != nullptr; }},
        {CameraEffects::Type::No, [](CameraEffect* e) { return dynamic_cast<No*>(e) != nullptr; }},
        {CameraEffects::Type::FireKick, [](CameraEffect* e) { return dynamic_cast<FireKick*>(e) != nullptr; }},
        {CameraEffects::Type::SprintShake, [](CameraEffect* e) { return dynamic_cast<SprintShake*>(e) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        CameraEffect* e = manager->Create(c.type);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(c.is(e));
        EXPECT_EQ(manager->Create(c.type), e);
        EXPECT_FALSE(e->Playing());
    }
    EXPECT_EQ(manager->EffectCount(), 7u);  // Earthquake and SprintShake, Yes and No stay apart
    // An unmatched value yields null and adds nothing: the count goes from 7 to 8 only through
    // Fall below.
    EXPECT_EQ(manager->Create(static_cast<CameraEffects::Type>(7)), nullptr);
    EXPECT_EQ(manager->Create<Fall>(), manager->Create<Fall>());
    EXPECT_EQ(manager->EffectCount(), 8u);
}

TEST_F(EffectTest, AnEffectPlacedInTheSceneRegistersItselfOnce) {
    // Added directly rather than through Create, so the effect has to find the manager by itself;
    // three frames would reveal a repeated registration.
    engine::GameObject::Create("Zone")->AddComponent<Stomp>();
    Frames(3);
    EXPECT_EQ(manager->EffectCount(), 1u);
}

TEST_F(EffectTest, FireKickTiltsUpAtOnceEasesBackAndRestartsWhenReplayed) {
    FireKick* kick = manager->Create<FireKick>();
    kick->KickAngle = 10;
    kick->Play();
    Frames(1);
    EXPECT_NEAR(PitchUp(), 10.0f, 0.5f);
    Frames(30);  // half of Length 1: smoothstep weight 0.5
    // If all 31 frames since Play count, smoothstep at 31/60 has covered about 0.525 and leaves
    // 4.75 degrees, which the tolerance allows for.
    EXPECT_NEAR(PitchUp(), 5.0f, 0.6f);
    kick->Play();  // the same component, from the full angle again
    Frames(1);
    EXPECT_NEAR(PitchUp(), 10.0f, 0.5f);
    Frames(70);
    EXPECT_FALSE(kick->Playing());
    EXPECT_NEAR(PitchUp(), 0.0f, 1e-3f);
}

TEST_F(EffectTest, ALoopingSprintShakeRestartsItsFadeInEveryLength) {
    SprintShake* shake = static_cast<SprintShake*>(manager->Create(CameraEffects::Type::SprintShake));
    shake->Loop = true;
    shake->Length = 1;
    shake->FadeIn = 0.25f;
    shake->FadeOut = 0.25f;
    shake->Play();
    int restarts = 0;
    float last = 0;
    bool restarted = false;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        // The flag carries a restart over to the next pass, so the fade state is read one frame
        // after the timeout fell.
        if (restarted) {
            EXPECT_EQ(shake->CurrentFadeState(), CameraEffect::FadeState::FadeIn);
        }
        // Timeout grows while the effect runs, so a fall in its value marks a restart.
        restarted = shake->Timeout() < last;
        if (restarted) ++restarts;
        last = shake->Timeout();
        EXPECT_TRUE(Finite(cam->transform().Rotation().EulerAngles()));
    }
    EXPECT_EQ(restarts, 3);  // 200 frames at 60 Hz is 3.3 lengths
    EXPECT_TRUE(shake->Playing());
}

TEST_F(EffectTest, TheFadeOutWinsOverTheFadeInOnAShortEffect) {
    CameraEffect* e = manager->Create(CameraEffects::Type::Earthquake);
    // Each fade fits into Length alone, so Play keeps both; together they need 0.8 s of the 0.5
    // and overlap between 0.1 and 0.4.
    e->Length = 0.5f;
    e->FadeIn = 0.4f;
    e->FadeOut = 0.4f;
    e->Play();
    Frames(3);  // 0.05 s: inside the fade-in only
    EXPECT_EQ(e->CurrentFadeState(), CameraEffect::FadeState::FadeIn);
    Frames(6);  // 0.15 s: past Length - FadeOut = 0.1 and still before FadeIn = 0.4
    EXPECT_EQ(e->CurrentFadeState(), CameraEffect::FadeState::FadeOut);
}

TEST_F(EffectTest, PlayClampsTheFadesIntoTheLength) {
    CameraEffect* e = manager->Create(CameraEffects::Type::Stomp);
    e->Length = 0.5f;
    e->FadeIn = 2;
    e->FadeOut = -1;
    e->Play();
    // Play writes the clamped values back into the public fields: 2 is cut to Length and -1 raised
    // to 0. A later, longer Length does not bring the old values back.
    EXPECT_FLOAT_EQ(e->FadeIn, 0.5f);
    EXPECT_FLOAT_EQ(e->FadeOut, 0.0f);
}

TEST_F(EffectTest, TheFallDipGrowsWithTheImpactSpeedUpToTwoUnits) {
    struct Case { float impact; float maxDip; };
    for (const Case c : {Case{5, 1}, Case{25, 2}}) {
        SCOPED_TRACE(c.impact);
        Fall* fall = manager->Create<Fall>();
        // Mass must not stay at zero, or the spring refuses to play, as the test after this one
        // shows.
        fall->Mass = 1;
        fall->Strength = 60;
        fall->Damping = 2;
        fall->Force = 30;
        fall->ForceFrames = 3;
        fall->ImpactVelocity = c.impact;
        fall->Play();
        float deepest = 0;
        // Runs until the spring settles and the effect ends by itself. The deepest point can fall
        // on any frame, so each one is sampled.
        while (fall->Playing()) {
            Frames(1);
            deepest = std::max(deepest, writer->pos.y - cam->transform().Position().y);
        }
        EXPECT_LE(deepest, c.maxDip + 1e-4f);
        EXPECT_GT(deepest, 0.5f * c.maxDip);  // the push is large enough to reach the cap
    }
}

TEST_F(EffectTest, ASpringKindWithoutMassIsRefusedAndNeverMovesTheCamera) {
    Stomp* stomp = manager->Create<Stomp>();  // untuned: mass 0
    const size_t before = engine::Log::EntryCount();
    stomp->Play();
    int errors = 0;
    for (const auto& e : engine::Log::Entries())
        if (e.level == engine::LogLevel::Error && e.text.find("Spring") != std::string::npos) ++errors;
    // One Play must report exactly one error. The log is scanned whole, so an earlier error that
    // mentions Spring would count too.
    EXPECT_EQ(errors, 1);
    EXPECT_GT(engine::Log::EntryCount(), before);
    Frames(30);
    EXPECT_TRUE(Finite(cam->transform().Position()));
    EXPECT_EQ(cam->transform().Position(), writer->pos);
}

TEST_F(EffectTest, AStoppedShakeKeepsItsOffsetUntilTheNextPlayClearsIt) {
    SprintShake* shake = manager->Create<SprintShake>();
    shake->FadeIn = 0;
    shake->Size = 3;
    shake->Play();
    Frames(20);
    const Vector3 kept = shake->Offset();
    EXPECT_GT(kept.Magnitude(), 0.0f);
    shake->Stop();
    Frames(5);
    EXPECT_EQ(shake->Offset(), kept);
    shake->Play();
    // No frame runs after Play, so Play itself must clear the offset; otherwise the new run would
    // begin from the old one.
    EXPECT_EQ(shake->Offset(), Vector3::Zero());
}

TEST_F(EffectTest, TheNodHoldsThePositionAndHandsItBackOverTheFadeOut) {
    CameraEffect* yes = manager->Create(CameraEffects::Type::Yes);
    yes->Play();
    // The nod takes its hold position from this first frame, at z = 0, so it must run before the
    // rig moves.
    Frames(1);
    writer->pos = Vector3(0, 2, 5);  // the rig moves on; the nod holds the start position
    Frames(10);
    EXPECT_NEAR(cam->transform().Position().z, 0.0f, 1e-4f);
    Frames(60);
    EXPECT_FALSE(yes->Playing());
    EXPECT_NEAR(cam->transform().Position().z, 5.0f, 0.05f);
}

TEST_F(EffectTest, StopAllStopsEveryEffect) {
    manager->Create(CameraEffects::Type::No)->Play();
    manager->Create(CameraEffects::Type::Earthquake)->Play();
    manager->StopAll();
    // Create serves as a lookup here: it returns the component that was stopped, not a new one.
    for (auto t : {CameraEffects::Type::No, CameraEffects::Type::Earthquake}) EXPECT_FALSE(manager->Create(t)->Playing());
}

}  // namespace
