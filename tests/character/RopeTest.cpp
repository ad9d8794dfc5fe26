/*
 * Checks the rope's reach and force formulas directly, then fires and pulls the rope in a small
 * physics world. The fixture's Shooter() builds the character and gives walls, draggable things
 * and blockers one layer each, so a collider's layer decides how a shot along Forward() treats it.
 * Shot tests call ShootRopeAlong and read the resulting state and target point. The pull test
 * skips the shot: it fills in the target and the drag state itself, calls Drag() and reads
 * velocities one physics step later.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "character/AnimationController.h"
#include "character/Human.h"
#include "character/Ragdoll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Ray.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/character/BodyFixture.h"

using namespace engine;
using body_test::BodyTest;

TEST(RopeReach, HorizontalReachIsKeptAndSteepRaysStayFinite) {
    struct Case {
        float dot;
        float expected;
    };
    // The dot is the sine of the ray's slope, and the reach grows as 100 / cos: at 45 degrees 100
    // / 0.7071 = 141.42, at 60 degrees 100 / 0.5 = 200, with the sign of the slope ignored. Where
    // the cosine is 0 the result must be 1000, not infinity. A dot just past 1 would put a
    // negative number under the square root if the cosine were taken as sqrt(1 - dot * dot).
    const Case cases[] = {
        {0, 100},
        {std::sin(45 * 3.14159265f / 180), 141.42f},
        {-std::sin(60 * 3.14159265f / 180), 200},
        {1, 1000},            // straight up: cos 0
        {-1, 1000},           // straight down
        {1.0000001f, 1000},   // a dot rounded past 1
        {-1.0000001f, 1000},
    };
    for (const Case& c : cases) {
        const float reach = AnimationController::RopeReach(c.dot, 100);
        EXPECT_TRUE(std::isfinite(reach)) << c.dot;
        EXPECT_NEAR(reach, c.expected, 0.05f) << c.dot;
    }
}

// The scale is not monotonic: it rises from 8 to 24 and is below zero by 120, so it is not clamped
// at zero.
TEST(RopeReach, ForceScaleOfTheDistance) {
    EXPECT_FLOAT_EQ(AnimationController::ForceScale(10), 8);
    EXPECT_FLOAT_EQ(AnimationController::ForceScale(50), 24);
    EXPECT_LT(AnimationController::ForceScale(120), 0);
}

namespace {
class RopeTest : public BodyTest {
protected:
    AnimationController* Shooter() {
        AnimationController* ac = Body();
        driver->SetEnabled(false);
        ac->EnableClimbWalls = true;
        ac->WallsLayerMask = LayerMask::GetMask({"ComplexStaticObject"});
        ac->DragLayerMask = LayerMask::GetMask({"SmallDynamic"});
        ac->DoNotShootThroughThisLayerMask = LayerMask::GetMask({"BigDynamic"});
        Frames(2, kStep);
        return ac;
    }
    static Ray Forward() { return Ray(Vector3(0, 1, 0), Vector3(0, 0, 1)); }
};
}  // namespace

TEST_F(RopeTest, AClimbableWallStartsTheFlyOneBelowTheHit) {
    // The wall's centre is at 10.1 and it is 0.2 thick, so the ray meets its near face at z = 10.
    // The ray runs at height 1, which puts the fly target at 1 - 1 = 0.
    Box("Wall", {0, 5, 10.1f}, {6, 10, 0.2f}, "ComplexStaticObject");
    AnimationController* ac = Shooter();
    ac->ropeIsActive = true;
    ac->ShootRopeAlong(Forward());
    EXPECT_EQ(ac->ropeState, AnimationController::RopeShootState::FlyStarting);
    EXPECT_NEAR(ac->targetPoint.z, 10, 1e-3f);
    EXPECT_NEAR(ac->targetPoint.y, 0, 1e-3f);
    // Within the cooldown a second shot changes nothing.
    ac->ropeState = AnimationController::RopeShootState::Default;
    // No frame runs between the two shots, so no game time passes. The state was put back by hand
    // because a second accepted shot would otherwise look the same as the first.
    ac->ShootRopeAlong(Forward());
    EXPECT_EQ(ac->ropeState, AnimationController::RopeShootState::Default);
}

TEST_F(RopeTest, HitFilters) {
    struct Case {
        const char* label;
        float blockerZ;
        const char* blockerLayer;
        bool flies;
    };
    const Case cases[] = {
        {"a no-shoot-through collider in front fails the shot", 5, "BigDynamic", false},
        {"a hit closer than 1 is passed over", 0.6f, "SmallDynamic", true},
        {"no blocker", 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs a new world, or the walls, blockers and shot cooldown of the case before
        // would carry over. The framework has already called SetUp and will call TearDown at the
        // end, so this order keeps the calls paired.
        WorldTest::TearDown();
        SetUp();
        Box("Wall", {0, 5, 10.1f}, {6, 10, 0.2f}, "ComplexStaticObject");
        // The blocker spans the ray's height of 1. At z = 0.6 its near face is 0.5 away, inside
        // the minimum of 1, so the shot goes on to the wall even though the blocker is on the
        // draggable layer.
        if (c.blockerLayer) Box("Blocker", {0, 1, c.blockerZ}, {2, 2, 0.2f}, c.blockerLayer);
        AnimationController* ac = Shooter();
        ac->ropeIsActive = true;
        ac->ShootRopeAlong(Forward());
        EXPECT_EQ(ac->ropeState == AnimationController::RopeShootState::FlyStarting, c.flies);
        EXPECT_EQ(ac->ropeIsActive, c.flies);
    }
}

TEST_F(RopeTest, PullOfARagdollTenAwayGoesToItsHips) {
    AnimationController* ac = Shooter();
    const int small = LayerMask::NameToLayer("SmallDynamic");
    GameObject* ragdoll = GameObject::Create("Ragdoll");
    GameObject* hips = GameObject::Create("hips", &ragdoll->transform());
    hips->SetLayer(small);
    hips->transform().SetPosition({0, 1, 10});
    auto* hipsBody = hips->AddComponent<Rigidbody>();
    // Without gravity, the velocity read after one step comes from the pull alone.
    hipsBody->SetUseGravity(false);
    hips->AddComponent<BoxCollider>(Vector3(0.3f, 0.3f, 0.3f));
    // Getting up when the pull comes: dragged by a bone, it lies down again.
    auto* waker = hips->AddComponent<RagdollWakeUper>();
    GameObject* thigh = GameObject::Create("thigh", &hips->transform());
    thigh->SetLayer(small);
    thigh->transform().SetPosition({0.2f, 1, 11.0f});
    thigh->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* thighCollider = thigh->AddComponent<BoxCollider>(Vector3(0.2f, 0.2f, 0.5f));
    // A loose box with no hips above it.
    GameObject* loose = GameObject::Create("Loose");
    loose->SetLayer(small);
    loose->transform().SetPosition({5, 1, 10});
    auto* looseBody = loose->AddComponent<Rigidbody>();
    looseBody->SetUseGravity(false);
    auto* looseCollider = loose->AddComponent<BoxCollider>(Vector3(0.3f, 0.3f, 0.3f));
    Frames(1, kStep);

    auto pull = [&](BoxCollider* c) {
        ac->targetCollider = Ref<Collider>(c);
        // The aimed point is 10 ahead for either collider, although the thigh lies at 11 and the
        // loose box 5 to the side.
        ac->targetPoint = ac->rbody->Position() + Vector3(0, 0, 10);
        ac->ropeState = AnimationController::RopeShootState::DragStarting;
        ac->startTime = -10;
        ac->Drag();
        Frames(1, kStep);
    };
    waker->CurrentState = RagdollState::Animated;
    pull(thighCollider);
    EXPECT_EQ(waker->CurrentState, RagdollState::Ragdolled);
    EXPECT_NEAR(hipsBody->Velocity().y, 30, 0.5f);
    // The pull points back to the shooter, hence the negative z.
    EXPECT_NEAR(hipsBody->Velocity().z, -48, 0.5f);
    pull(looseCollider);
    // Having a rigid body of its own is not enough for the box to be pulled.
    EXPECT_NEAR(looseBody->Velocity().Magnitude(), 0, 1e-3f);
}
