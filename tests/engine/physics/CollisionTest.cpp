/*
 * Runs small scenes of balls and a ground for a number of steps and checks the collision events
 * that reach the objects. A Recorder on an object keeps the names of its events and the Collision
 * values passed with them, and the tests read these after stepping. Layers, materials and speeds
 * are set before the steps they should affect. The values are checked from both sides of a
 * contact, since each side sees its own normal and impulse.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::Recorder;

namespace {

class CollisionTest : public PhysicsTest {};

TEST_F(CollisionTest, ALandingBodyGetsEnterWithNormalsVelocityAndImpulse) {
    auto* ground = Ground();
    auto* groundLog = ground->AddComponent<Recorder>();
    auto* ball = Ball({0, 3, 0}, 0.5f);
    auto* log = ball->AddComponent<Recorder>();
    Steps(60);
    ASSERT_GE(log->Count("CollisionEnter:Ground"), 1);
    // The first recorded collision is the landing itself. The ASSERT above must come first,
    // because front() on an empty list is undefined.
    const Collision& c = log->collisions.front();
    EXPECT_EQ(c.collider.Get(), ground->GetComponent<BoxCollider>());
    // The ground has a collider but no Rigidbody, so the body is null while the collider is set.
    EXPECT_EQ(c.rigidbody.Get(), nullptr);
    EXPECT_EQ(c.Layer(), 0);
    ASSERT_GE(c.ContactCount(), 1);
    // The normal points from the other collider towards this one: up, out of the ground.
    EXPECT_NEAR(c.GetContact(0).normal.y, 1, 1e-3f);
    EXPECT_NEAR(c.GetContact(0).point.y, 0, 0.15f);  // the fast body has sunk in a little
    // Closing on each other reads positive along the normal.
    EXPECT_GT(Vector3::Dot(c.relativeVelocity, c.GetContact(0).normal), 5);
    EXPECT_GT(c.impulse.y, 0);
    // The ground hears the mirror image.
    ASSERT_GE(groundLog->collisions.size(), 1u);
    const Collision& g = groundLog->collisions.front();
    EXPECT_EQ(g.gameObject(), ball);
    EXPECT_EQ(g.rigidbody.Get(), ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(g.GetContact(0).normal.y, -1, 1e-3f);
    // Seen from the ground, the normal and the relative velocity both change sign, so their
    // product stays positive. The impulse changes sign alone.
    EXPECT_GT(Vector3::Dot(g.relativeVelocity, g.GetContact(0).normal), 5);
    EXPECT_LT(g.impulse.y, 0);
    // Resting: stays every step.
    EXPECT_GT(log->Count("CollisionStay:Ground"), 10);
}

TEST_F(CollisionTest, ImpulseGrowsWithTheSpeedOfImpact) {
    Ground();
    std::vector<Recorder*> logs;
    // With a radius of 0.5 the balls fall 0.5, 3.5 and 8.5. Impact speed grows with the square
    // root of the drop, so the steps are about 2.6 and 1.6 times, both above the 1.3 asked for
    // below. Standing 3 apart, the balls do not touch each other.
    const float heights[] = {1, 4, 9};
    for (int i = 0; i < 3; ++i) logs.push_back(Ball({i * 3.0f, heights[i], 0}, 0.5f, "Ball")->AddComponent<Recorder>());
    Steps(120);
    // Starting at zero makes the first check ask only for an impulse above zero.
    float previous = 0;
    for (auto* l : logs) {
        ASSERT_FALSE(l->collisions.empty());
        const float impulse = l->collisions.front().impulse.Magnitude();
        EXPECT_GT(impulse, previous * 1.3f);
        previous = impulse;
    }
}

TEST_F(CollisionTest, ExitWhenTheBodyLeaves) {
    Ground();
    // Centre height equals the radius, so the ball starts out touching the ground and the enter
    // event comes without a fall.
    auto* ball = Ball({0, 0.5f, 0}, 0.5f);
    auto* log = ball->AddComponent<Recorder>();
    Steps(5);
    EXPECT_EQ(log->Count("CollisionEnter:Ground"), 1);
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 10, 0});
    Steps(5);
    EXPECT_EQ(log->Count("CollisionExit:Ground"), 1);
    // The last recorded collision is the exit. It has no contact points, so handlers must not read
    // GetContact(0) there.
    EXPECT_EQ(log->collisions.back().ContactCount(), 0);
}

TEST_F(CollisionTest, IgnoredLayersPassThroughEachOther) {
    const int small = LayerMask::NameToLayer("SmallDynamic");
    const int terrain = LayerMask::NameToLayer("Terrain");
    Ground()->SetLayer(terrain);
    auto* ball = Ball({0, 1, 0}, 0.5f);
    ball->SetLayer(small);
    auto* log = ball->AddComponent<Recorder>();
    Physics::IgnoreLayerCollision(small, terrain);
    Steps(50);
    // From a start at y 1, only a ball that went through the ground can get below -2. The empty
    // log shows that no event was sent either.
    EXPECT_LT(ball->transform().Position().y, -2);
    EXPECT_TRUE(log->log.empty());
}

TEST_F(CollisionTest, TwoBodiesEachHearTheOther) {
    auto* a = Ball({0, 0, 0}, 0.5f, "A");
    auto* b = Ball({2, 0, 0}, 0.5f, "B");
    // Without gravity the bodies move along x alone, so the normal and relative velocity can be
    // checked on that axis.
    for (auto* go : {a, b}) go->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* la = a->AddComponent<Recorder>();
    auto* lb = b->AddComponent<Recorder>();
    a->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    Steps(20);
    ASSERT_EQ(la->Count("CollisionEnter:B"), 1);
    ASSERT_EQ(lb->Count("CollisionEnter:A"), 1);
    const Collision& ca = la->collisions.front();
    // For A the normal points from B to A (-x); the relative velocity is B's minus A's (-5 x).
    EXPECT_NEAR(ca.GetContact(0).normal.x, -1, 1e-3f);
    EXPECT_NEAR(ca.relativeVelocity.x, -5, 0.1f);
    EXPECT_EQ(ca.rigidbody.Get(), b->GetComponent<Rigidbody>());
    // The push went from A to B.
    EXPECT_GT(b->GetComponent<Rigidbody>()->Velocity().x, 1);
}

TEST_F(CollisionTest, MaterialsCombineBounciness) {
    auto* ground = Ground();
    PhysicMaterial bouncy;
    bouncy.bounciness = 1;
    // Maximum takes the ground's 1 over the ball's default 0. Averaged to 0.5, the 1.5 drop would
    // rebound only a quarter as high, to a centre near 0.9, and miss the 1.5 asked for below.
    bouncy.bounceCombine = PhysicMaterialCombine::Maximum;
    ground->GetComponent<BoxCollider>()->SetMaterial(bouncy);
    auto* ball = Ball({0, 2, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetAngularDrag(0);
    float highest = -1;
    bool landed = false;
    for (int i = 0; i < 80; ++i) {
        Steps(1);
        const float vy = ball->GetComponent<Rigidbody>()->Velocity().y;
        if (vy > 0) landed = true;
        // Heights count only once the ball has moved upwards. Otherwise the starting height of 2
        // would pass the check without a bounce.
        if (landed) highest = std::max(highest, ball->transform().Position().y);
    }
    EXPECT_TRUE(landed);
    EXPECT_GT(highest, 1.5f);
}

}  // namespace
