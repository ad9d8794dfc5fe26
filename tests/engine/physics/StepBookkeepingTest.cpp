// The step skips work while nothing changed (layers, component lists) and reuses the collision
// it hands to listeners: each change must still be seen at the next step, and every listener
// must get exactly the contacts of its own pair.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Physics;
using engine::Vector3;

class StepBookkeepingTest : public PhysicsTest {};

TEST_F(StepBookkeepingTest, ALayerChangedWhileRestingEndsThePairAtTheNextStep) {
    auto* ground = Ground();
    auto* box = Box({0, 0.5f, 0});
    auto* rec = box->AddComponent<Recorder>();
    Steps(10);
    ASSERT_GT(rec->Count("CollisionStay:Ground"), 0);
    Physics::IgnoreLayerCollision(3, 4);
    ground->SetLayer(3);
    Steps(1);
    rec->Clear();
    box->SetLayer(4);  // nothing else changes: only the layer walk can see it
    Steps(1);
    EXPECT_EQ(rec->Count("CollisionExit:Ground"), 1);
    EXPECT_EQ(rec->Count("CollisionStay:Ground"), 0);
    Physics::IgnoreLayerCollision(3, 4, false);
}

TEST_F(StepBookkeepingTest, AListenerAddedOrRemovedDuringContactIsHeardFromTheNextStep) {
    Ground();
    auto* box = Box({0, 0.5f, 0});
    auto* trigger = TriggerBox({5, 0.5f, 0}, {2, 2, 2});
    auto* rider = Box({5, 0.5f, 0}, "Rider");
    rider->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    Steps(10);
    // Receivers added to objects whose pairs already exist (and whose receiver answer was cached).
    auto* rec = box->AddComponent<Recorder>();
    auto* zone = trigger->AddComponent<Recorder>();
    Steps(1);
    EXPECT_EQ(rec->Count("CollisionStay:Ground"), 1);
    EXPECT_EQ(zone->Count("TriggerStay:Rider"), 1);
    engine::DestroyImmediate(rec);
    engine::DestroyImmediate(zone);
    auto* late = box->AddComponent<Recorder>();
    Steps(1);
    EXPECT_EQ(late->Count("CollisionStay:Ground"), 1);
}

// Pairs of sleeping bodies nobody hears are left alone by the step; they must still be there,
// untouched, for a listener that arrives later and for the body once it wakes.
TEST_F(StepBookkeepingTest, ASleepingPairKeepsItsStateForLateListenersAndAfterWaking) {
    Ground();
    auto* box = Box({0, 0.5f, 0});
    auto* heard = Box({3, 0.5f, 0}, "Heard");
    auto* always = heard->AddComponent<Recorder>();
    auto* rb = box->GetComponent<engine::Rigidbody>();
    Steps(200);
    ASSERT_TRUE(rb->IsSleeping());
    ASSERT_TRUE(heard->GetComponent<engine::Rigidbody>()->IsSleeping());
    always->Clear();
    Steps(3);
    EXPECT_EQ(always->Count("CollisionStay:Ground"), 3);  // a heard pair is reported while asleep
    EXPECT_EQ(engine::PhysicsWorld::Current().GetCounts().trackedPairs, 2);
    auto* late = box->AddComponent<Recorder>();
    Steps(1);
    EXPECT_EQ(late->log, std::vector<std::string>{"CollisionStay:Ground"});
    engine::DestroyImmediate(late);
    Steps(2);
    rb->WakeUp();
    auto* woken = box->AddComponent<Recorder>();
    Steps(2);
    EXPECT_EQ(woken->log, (std::vector<std::string>{"CollisionStay:Ground", "CollisionStay:Ground"}));
    // Lifted clear of the ground while asleep: the pair ends with one exit.
    engine::DestroyImmediate(woken);
    Steps(200);
    ASSERT_TRUE(rb->IsSleeping());
    auto* lifted = box->AddComponent<Recorder>();
    box->transform().SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(lifted->Count("CollisionExit:Ground"), 1);
}

// A light box resting on a big one, both heard: the listeners of different pairs (4 and 1
// contact points) must each get their own points and objects, never what an earlier event left.
TEST_F(StepBookkeepingTest, EachListenerGetsTheContactsOfItsOwnPair) {
    Ground();
    auto* big = Box({0, 1, 0}, "Big", 2);
    auto* ball = Ball({0, 2.5f, 0}, 0.5f);
    auto* onBig = big->AddComponent<Recorder>();
    auto* onBall = ball->AddComponent<Recorder>();
    Steps(30);
    onBig->Clear();
    onBig->collisions.clear();
    onBall->collisions.clear();
    Steps(1);
    ASSERT_EQ(onBall->collisions.size(), 1u);
    const engine::Collision& fromBall = onBall->collisions[0];
    EXPECT_EQ(fromBall.gameObject(), big);
    ASSERT_EQ(fromBall.ContactCount(), 1);
    EXPECT_EQ(fromBall.GetContact(0).thisCollider.Get(), ball->GetComponent<engine::Collider>());
    EXPECT_GT(fromBall.GetContact(0).normal.y, 0.9f);  // from the big box up towards the ball
    ASSERT_EQ(onBig->collisions.size(), 2u);           // the ground and the ball, in pair order
    for (const engine::Collision& c : onBig->collisions) {
        EXPECT_EQ(c.thisCollider.Get(), big->GetComponent<engine::Collider>());
        const bool ground = c.gameObject()->Name() == "Ground";
        EXPECT_EQ(c.ContactCount(), ground ? 4 : 1) << c.gameObject()->Name();
        for (const auto& p : c.contacts) {
            EXPECT_EQ(p.otherCollider.Get(), c.collider.Get());
            EXPECT_NEAR(p.normal.y, ground ? 1.0f : -1.0f, 0.05f);
        }
        EXPECT_EQ(c.rigidbody.Get() != nullptr, !ground);
    }
}

}  // namespace
}  // namespace physics_test
