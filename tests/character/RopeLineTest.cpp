#include <cmath>

#include <gtest/gtest.h>

#include "character/AnimationController.h"
#include "character/Human.h"
#include "character/Rope.h"
#include "character/StatsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/math/Ray.h"
#include "tests/character/BodyFixture.h"
#include "tests/character/NpcFixture.h"
#include "tests/character/PlayerFixture.h"
#include "content/Templates.h"
#include "tests/support/Matchers.h"

using namespace engine;
using RopeNamespace::CPoint;
using RopeNamespace::Rope;
using RopeNamespace::RopePointsMaker;
using testing_support::VectorNear;

namespace {

float Radius(const Vector3& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// The rope's own spiral: 0.1 along the axis and 2pi/10 round it per point, the radius shrinking
// linearly to nothing at min(distance, 20), then one straight piece to the target.
TEST(RopeSpiral, PointsAlongTheAxisWithAShrinkingRadius) {
    struct Case {
        const char* name;
        float distance;
        size_t count;
        float spiralLength;
    };
    const Case cases[] = {
        {"a target 10 away", 10, 102, 10},
        {"a far target spirals over the first 20 only", 30, 202, 20},
        {"a short rope", 0.55f, 7, 0.55f},
    };
    const float slope = std::tan(0.1f / 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RopePointsMaker maker(0.6283185f, 0.1f, 20, 0.1f);
        const auto points = maker.CreateCurve(c.distance);
        ASSERT_EQ(points.size(), c.count);
        EXPECT_EQ(points.front(), Vector3::Zero());
        EXPECT_EQ(points.back(), Vector3(0, 0, c.distance));
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            const float z = static_cast<float>(i) * 0.1f;
            ASSERT_NEAR(points[i].z, z, 1e-3f) << i;
            ASSERT_NEAR(Radius(points[i]), std::max(0.0f, slope * (c.spiralLength - z)), 1e-4f) << i;
            const float phi = std::atan2(points[i].y, points[i].x), want = std::remainder(static_cast<float>(i) * 0.6283185f, 6.2831853f);
            if (Radius(points[i]) > 1e-4f) {
                ASSERT_NEAR(std::remainder(phi - want, 6.2831853f), 0, 1e-3f) << i;
            }
        }
        // Straightening scales every radius and keeps the depths.
        const auto half = maker.straighteningPoints(0.5f), flat = maker.straighteningPoints(1);
        for (size_t i = 0; i < points.size(); ++i) {
            ASSERT_NEAR(Radius(half[i]), Radius(points[i]) * 0.5f, 1e-5f);
            ASSERT_NEAR(Radius(flat[i]), 0, 1e-6f);
            ASSERT_FLOAT_EQ(half[i].z, points[i].z);
        }
    }
    EXPECT_NEAR(Radius(RopePointsMaker(0.6283185f, 0.1f, 20, 0.1f).CreateCurve(20)[1]), slope * 19.9f, 1e-5f);
}

TEST(RopeSpiral, BadInputGivesAStraightFiniteLine) {
    RopePointsMaker stepless(0.6f, 0.1f, 20, 0);
    EXPECT_EQ(stepless.CreateCurve(10).size(), 2u);
    RopePointsMaker maker(0.6f, 0.1f, 20, 0.1f);
    const auto nan = maker.CreateCurve(std::nanf(""));
    ASSERT_EQ(nan.size(), 2u);
    for (const Vector3& p : nan) EXPECT_TRUE(std::isfinite(p.z));
    CPoint p;
    p.SetR(-2);
    EXPECT_EQ(p.r, 0);
    p.SetR(0.4f);
    EXPECT_FLOAT_EQ(p.decreaseR(0.25f).r, 0.3f);
}

class RopeLineTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        hand = GameObject::Create("Hand");
        hand->transform().SetPosition({0, 1, 0});
        rope = GameObject::Create("Rope")->AddComponent<Rope>();
        rope->HookPlaceholder = Ref<Transform>(&hand->transform());
    }
    LineRenderer* Line() { return rope->lr.Get(); }
    GameObject* hand = nullptr;
    Rope* rope = nullptr;
};

// A held rope: unrolls (progress 0 to 1), straightens, then is a straight line from the hand to
// the target, in the rope object's own axes.
TEST_F(RopeLineTest, UnrollsStraightensAndHoldsToTheTarget) {
    EXPECT_FALSE(rope->RopeEnabled());
    rope->ShootTarget({0, 1, 10}, 0.2f, 0.2f, false);
    EXPECT_EQ(rope->state, Rope::State::increasing);
    EXPECT_TRUE(rope->RopeEnabled());
    EXPECT_EQ(Line()->PositionCount(), 102);
    Seconds(0.1f);
    EXPECT_NEAR(rope->Progress(), 0.5f, 0.1f);
    Seconds(0.15f);
    EXPECT_EQ(rope->state, Rope::State::straightening);
    EXPECT_FLOAT_EQ(rope->Progress(), 1);
    Seconds(0.1f);
    EXPECT_LT(Radius(Line()->GetPosition(1)), Radius(rope->maker.points[1]));
    Seconds(0.1f);
    EXPECT_EQ(rope->state, Rope::State::decreasing);
    ASSERT_EQ(Line()->PositionCount(), 2);
    EXPECT_THAT(Line()->WorldPositions().front(), VectorNear(Vector3(0, 1, 0), 1e-3f));
    EXPECT_THAT(Line()->WorldPositions().back(), VectorNear(Vector3(0, 1, 10), 1e-3f));
    // The hand moves: the line follows it and stays on the target.
    hand->transform().SetPosition({2, 1, 0});
    Seconds(0.05f);
    EXPECT_THAT(Line()->WorldPositions().front(), VectorNear(Vector3(2, 1, 0), 1e-3f));
    EXPECT_THAT(Line()->WorldPositions().back(), VectorNear(Vector3(0, 1, 10), 1e-3f));
    rope->Disable();
    EXPECT_FALSE(rope->RopeEnabled());
    EXPECT_EQ(rope->state, Rope::State::disabled);
}

TEST_F(RopeLineTest, ATargetWithinOneIsNotShot) {
    rope->ShootTarget({0, 1, 0.9f}, 0.2f, 0.2f, false);
    EXPECT_EQ(rope->state, Rope::State::disabled);
    EXPECT_FALSE(rope->RopeEnabled());
}

// A pulled thing: the line's end follows it; the fade runs 0.1 s from the pull, then the rope is off.
TEST_F(RopeLineTest, AMovingTargetIsFollowedAndTheFadeEndsIt) {
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({0, 0, 8});
    rope->ShootMovingTarget(&box->transform(), {0, 1, 0}, 0.1f, 0.1f, false);
    Seconds(0.25f);
    ASSERT_EQ(rope->state, Rope::State::decreasing);
    box->transform().SetPosition({1, 0, 6});
    Seconds(0.05f);
    EXPECT_THAT(Line()->WorldPositions().back(), VectorNear(Vector3(1, 1, 6), 1e-3f));
    rope->Decrease();
    EXPECT_EQ(rope->state, Rope::State::dragDecreasing);
    Seconds(0.05f);
    EXPECT_NEAR(rope->Progress(), 0.5f, 0.2f);
    Seconds(0.1f);
    EXPECT_EQ(rope->state, Rope::State::disabled);
    EXPECT_FALSE(rope->RopeEnabled());
}

// A miss: the rope unrolls along the shot to its full reach, then goes at once (its fade counts
// from the shot).
TEST_F(RopeLineTest, AMissUnrollsAlongTheShotThenGoes) {
    rope->ShootFail(Vector3(0, 0, 1), 50, 0.1f, 0.1f, false);
    EXPECT_TRUE(rope->failShoot);
    EXPECT_EQ(Line()->PositionCount(), 202);
    EXPECT_FLOAT_EQ(Line()->Positions().back().z, 50);
    Seconds(0.15f);
    EXPECT_EQ(rope->state, Rope::State::straightening);
    Seconds(0.1f);
    EXPECT_EQ(rope->state, Rope::State::disabled);
}

// The controller draws the rope at a wall shot and takes it away when the body hangs on the wall.
class RopeDrawnTest : public body_test::BodyTest {};

TEST_F(RopeDrawnTest, AWallShotDrawsTheRopeAndTheFinishHidesIt) {
    Box("Wall", {0, 5, 10.1f}, {6, 10, 0.2f}, "ComplexStaticObject");
    AnimationController* ac = Body();
    driver->SetEnabled(false);
    ac->EnableClimbWalls = true;
    ac->WallsLayerMask = LayerMask::GetMask({"ComplexStaticObject"});
    auto* drawn = GameObject::Create("Rope")->AddComponent<Rope>();
    ac->rope = Ref<Rope>(drawn);
    Frames(2, kStep);
    ac->ropeIsActive = true;
    ac->ShootRopeAlong(Ray(Vector3(0, 1, 0), Vector3(0, 0, 1)));
    ASSERT_EQ(ac->ropeState, AnimationController::RopeShootState::FlyStarting);
    EXPECT_TRUE(drawn->RopeEnabled());
    EXPECT_THAT(drawn->target(), VectorNear(Vector3(0, 1, 10), 1e-3f));  // the hit itself, not the body's goal
    ac->RopeFlyFinish();
    EXPECT_FALSE(drawn->RopeEnabled());
}

// The rope buttons appear one after another on a shared 0.5 s timer of physics steps while the stamina pays
// for a shot; otherwise they hide at once. The sprint button hides while the rope is in use.
class RopeButtonsTest : public player_test::PlayerTest {};

TEST_F(RopeButtonsTest, ShownOneByOneWhileTheStaminaPaysAndHiddenOtherwise) {
    ASSERT_NE(ac, nullptr);
    ASSERT_TRUE(ac->player && ac->player->stats);
    GameObject* a = GameObject::Create("RopeA");
    GameObject* b = GameObject::Create("RopeB");
    GameObject* sprint = GameObject::Create("Sprint");
    for (GameObject* o : {a, b}) {
        o->SetActive(false);
        ac->ShootRopeButtons.emplace_back(o);
    }
    ac->SprintButton = Ref<GameObject>(sprint);
    ac->StaminaCost = 10;
    ac->player->stats->stamina.Current = 10;
    const float step = Time::FixedDeltaTime();
    auto stepsUntil = [&](GameObject* o) {
        int n = 0;
        while (!o->ActiveSelf() && n < 1000) ac->HideShowButtons(), ++n;
        return n;
    };
    const int expected = static_cast<int>(std::ceil(0.5f / step));
    // Each hidden button advances the one shared timer: with two hidden the first shows in half the time.
    EXPECT_NEAR(stepsUntil(a), expected / 2, 1);
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_NEAR(stepsUntil(b), expected, 1);
    EXPECT_TRUE(sprint->ActiveSelf());

    struct Case {
        const char* name;
        float stamina;
        AnimState state;
        bool ropeActive;
        bool ropeButtons, sprintButton;
    };
    const Case cases[] = {
        {"stamina below the cost", 9.9f, AnimState::Move, false, false, true},
        {"aiming", 50, AnimState::MoveAim, false, false, true},
        {"the rope in use", 50, AnimState::Move, true, true, false},
        {"hanging on a wall", 50, AnimState::WallClimb, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ac->player->stats->stamina.Current = c.stamina;
        ac->animState = c.state;
        ac->ropeIsActive = c.ropeActive;
        for (int i = 0; i < 2 * expected + 4; ++i) ac->HideShowButtons();
        EXPECT_EQ(a->ActiveSelf(), c.ropeButtons);
        EXPECT_EQ(b->ActiveSelf(), c.ropeButtons);
        EXPECT_EQ(sprint->ActiveSelf(), c.sprintButton);
        if (!c.ropeButtons) {
            EXPECT_EQ(ac->activateTimer, 0);
        }
    }
    ac->animState = AnimState::Move;
    ac->ropeIsActive = false;
}

// A pulled NPC that can ragdoll turns on the player, falls as a ragdoll that may wake up and its
// hips get the pull (6 and 6: 30 up and 48 toward the player from 10 away); one that cannot is left.
class RopeNpcPullTest : public player_test::PlayerTest {};

TEST_F(RopeNpcPullTest, ARagdollableNpcIsPulledByItsHips) {
    ASSERT_NE(ac, nullptr);
    for (bool ragdollable : {true, false}) {
        SCOPED_TRACE(ragdollable ? "ragdollable" : "not ragdollable");
        const auto npc = npc_testing::Npc::Make(ac->rbody->Position() + Vector3(0, 20, 10), ragdollable);
        ac->targetCollider = Ref<Collider>(npc.collider);
        ac->targetPoint = ac->rbody->Position() + Vector3(0, 0, 10);
        ac->ropeState = AnimationController::RopeShootState::DragStarting;
        ac->startTime = -10;
        ac->Drag();
        Frames(1, kStep);
        EXPECT_EQ(npc.status->ragdolled, ragdollable ? 1 : 0);
        SmartHumanoidController* smart = npc.smart();
        EXPECT_EQ(smart != nullptr, ragdollable);  // only a pulled NPC turns into a fighter
        if (ragdollable && smart) {
            EXPECT_TRUE(npc.status->wakes);
            ASSERT_EQ(smart->SightLineTargets().size(), 1u);
            EXPECT_EQ(smart->SightLineTargets().front(), player);
            EXPECT_TRUE(smart->backToDummyArmed);
        }
        EXPECT_NEAR(npc.hips->Velocity().y, ragdollable ? 30 : 0, 0.5f);
        EXPECT_NEAR(npc.hips->Velocity().z, ragdollable ? -48 : 0, 0.5f);
    }
}

// A pulled person falls into a ragdoll that may wake up, and the ragdoll's first rigid body gets
// the pull (about 30 up and 48 toward the player from 10 away).
class RopePersonPullTest : public player_test::PlayerTest {};

TEST_F(RopePersonPullTest, APersonFallsIntoItsRagdollWhichGetsThePull) {
    ASSERT_NE(ac, nullptr);
    GameObject* root = GameObject::Create("Person");
    root->transform().SetPosition(ac->rbody->Position() + Vector3(3, 0, 10));
    content::BuildHumanoid(*root, false);
    auto* person = root->AddComponent<Human>();
    person->Ragdoll = Ref<GameObject>(Templates::Get(content::kPlayerRagdollTemplate));
    person->RagdollWakeUper = Ref<GameObject>(Templates::Get(content::kRagdollWakeUperTemplate));
    Frames(1, kStep);
    ac->targetCollider = Ref<Collider>(root->GetComponent<Collider>());
    ac->targetPoint = ac->rbody->Position() + Vector3(0, 0, 10);
    ac->ropeState = AnimationController::RopeShootState::DragStarting;
    ac->startTime = -10;
    ac->Drag();
    GameObject* ragdoll = person->GetCurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    const auto bodies = ragdoll->GetComponentsInChildren<Rigidbody>();
    ASSERT_FALSE(bodies.empty());
    EXPECT_NEAR(bodies.front()->Velocity().y, 30, 0.5f);
    EXPECT_NEAR(bodies.front()->Velocity().z, -48, 0.5f);
}

}  // namespace
