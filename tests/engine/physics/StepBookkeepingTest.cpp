// The step skips work while nothing changed (layers, component lists) and reuses the collision
// it hands to listeners: each change must still be seen at the next step, and every listener
// must get exactly the contacts of its own pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// A resting box whose pairs were passed over while it slept: every way its contact with the
// ground can change must still be heard, whether the listener was there all along or arrived
// with the change, and no record may outlive its pair.
TEST_F(StepBookkeepingTest, APairThatChangesWhileItsBodySleepsIsStillHeard) {
    struct Case {
        const char* name;
        void (*change)(GameObject& box, GameObject& ground);
        int steps;
        int exits, stays, enters;
    };
    const Case cases[] = {
        {"teleported", [](GameObject& box, GameObject&) { box.transform().SetPosition({0, 5, 0}); }, 1, 1, 0, 0},
        {"pushed up",
         [](GameObject& box, GameObject&) {
             box.GetComponent<engine::Rigidbody>()->AddForce({0, 6, 0}, engine::ForceMode::VelocityChange);
         },
         3, 1, 1, 0},  // still touching after the first step
        {"layers made to ignore each other",
         [](GameObject& box, GameObject& ground) {
             Physics::IgnoreLayerCollision(3, 4);
             ground.SetLayer(3);
             box.SetLayer(4);
         },
         1, 1, 0, 0},
        // Switching off drops the pair silently; switched on again it starts with an enter.
        {"collider switched off for a step",
         [](GameObject& box, GameObject&) { box.GetComponent<engine::Collider>()->SetEnabled(false); }, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (const bool heardAsleep : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (heardAsleep ? ", heard while asleep" : ", heard from the change"));
            auto* ground = Ground();
            auto* box = Box({0, 0.5f, 0});
            Recorder* rec = heardAsleep ? box->AddComponent<Recorder>() : nullptr;
            Steps(150);
            ASSERT_TRUE(box->GetComponent<engine::Rigidbody>()->IsSleeping());
            ASSERT_EQ(engine::PhysicsWorld::Current().GetCounts().trackedPairs, 1);
            if (!rec) rec = box->AddComponent<Recorder>();
            rec->Clear();
            c.change(*box, *ground);
            Steps(c.steps);
            EXPECT_EQ(rec->Count("CollisionExit:Ground"), c.exits);
            EXPECT_EQ(rec->Count("CollisionStay:Ground"), c.stays);
            EXPECT_EQ(rec->Count("CollisionEnter:Ground"), c.enters);
            EXPECT_EQ(engine::PhysicsWorld::Current().GetCounts().trackedPairs, 0);
            auto* collider = box->GetComponent<engine::Collider>();
            if (!collider->IsEnabled()) {
                collider->SetEnabled(true);
                Steps(1);
                EXPECT_EQ(rec->log, std::vector<std::string>{"CollisionEnter:Ground"});
            }
            Physics::IgnoreLayerCollision(3, 4, false);
            engine::DestroyImmediate(box);
            engine::DestroyImmediate(ground);
            Steps(1);
            EXPECT_EQ(engine::PhysicsWorld::Current().GetCounts().trackedPairs, 0);
        }
    }
}

// Destroys the object of the other side on its first contact, inside the callback.
class Crusher : public engine::Behaviour {
public:
    void OnCollisionStay(const engine::Collision& c) override {
        if (c.gameObject() && c.gameObject()->Name() == victim) engine::DestroyImmediate(c.gameObject());
    }
    std::string victim;
};

// A body destroyed by a callback: the events still queued for its pairs are dropped, the others
// are delivered, and the records freed mid-dispatch are reused safely by later pairs.
TEST_F(StepBookkeepingTest, ABodyDestroyedDuringACallbackHearsAndRaisesNothingMore) {
    Ground();
    auto* big = Box({0, 1, 0}, "Big", 2);
    auto* small = Box({0, 2.5f, 0}, "Small");
    auto* crusher = big->AddComponent<Crusher>();
    auto* onBig = big->AddComponent<Recorder>();
    auto* onSmall = small->AddComponent<Recorder>();
    Steps(30);
    ASSERT_GT(onSmall->Count("CollisionStay:Big"), 0);
    onBig->Clear();
    crusher->victim = "Small";
    // The ground pair (the lower key) is delivered first; then the crusher, ahead of the recorder
    // on Big, destroys Small: the recorder and Small hear nothing more of that pair.
    Steps(1);
    EXPECT_EQ(onBig->Count("CollisionStay:Ground"), 1);
    EXPECT_EQ(onBig->Count("CollisionStay:Small"), 0);
    EXPECT_EQ(engine::PhysicsWorld::Current().GetCounts().trackedPairs, 1);
    onBig->Clear();
    // New pairs take the freed records: a box dropped on Big is heard from its enter on.
    auto* again = Box({0, 2.6f, 0}, "Again");
    auto* onAgain = again->AddComponent<Recorder>();
    Steps(10);
    EXPECT_EQ(onAgain->Count("CollisionEnter:Big"), 1);
    EXPECT_EQ(onBig->Count("CollisionEnter:Again"), 1);
    EXPECT_EQ(onBig->Count("CollisionExit:Small"), 0);
    EXPECT_EQ(engine::PhysicsWorld::Current().GetCounts().trackedPairs, 2);
}

// A body of one collider names it without a look at the body's collider list: gaining, losing or
// swapping colliders must change which collider its contacts name.
TEST_F(StepBookkeepingTest, ContactsNameTheBodysCollidersAfterItsCollidersChange) {
    struct Case {
        const char* name;
        bool startWithChild;  // the body starts with a second collider on a child object
        bool addChild, removeChild, removeOwn;
        std::vector<std::string> heard;  // the ground's enters after the body lands again
    };
    const Case cases[] = {
        {"second collider added", false, true, false, false, {"Body", "Child"}},
        {"second collider removed", true, false, true, false, {"Body"}},
        {"own collider removed, child's kept", true, false, false, true, {"Child"}},
        {"own collider swapped for a child's", false, true, false, true, {"Child"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ground = Ground();
        auto* rec = ground->AddComponent<Recorder>();
        auto* body = Box({0, 0.5f, 0}, "Body");
        auto addChild = [&] {
            auto* child = GameObject::Create("Child");
            child->transform().SetParent(&body->transform(), false);
            child->transform().SetLocalPosition({2, 0, 0});
            child->AddComponent<engine::BoxCollider>(Vector3{1, 1, 1});
            return child;
        };
        GameObject* child = c.startWithChild ? addChild() : nullptr;
        Steps(5);
        if (c.addChild) child = addChild();
        if (c.removeChild) engine::Destroy(child);
        if (c.removeOwn) engine::Destroy(body->GetComponent<engine::BoxCollider>());
        body->transform().SetPosition({0, 2.5f, 0});
        body->transform().SetRotation(engine::Quaternion::Identity());
        body->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 0});
        Steps(1);
        rec->Clear();
        Steps(60);
        for (const char* name : {"Body", "Child"}) {
            const bool want = std::find(c.heard.begin(), c.heard.end(), name) != c.heard.end();
            EXPECT_EQ(rec->Count(std::string("CollisionEnter:") + name) > 0, want) << name;
        }
        engine::Destroy(ground);
        engine::Destroy(body);
        Steps(1);
    }
}

// A contact point remembers its pair's record. A pair that stops touching while Bullet keeps the
// point loses its record, and the next new pair reuses it: when the first pair touches again,
// its point must not lead to the other pair's record.
TEST_F(StepBookkeepingTest, APointOfAnEndedPairDoesNotLeadToTheRecordReusedSince) {
    Ground();
    auto* hover = Box({0, 0.5f, 0}, "Hover");
    hover->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    Steps(3);
    // Apart by more than the touching distance, less than Bullet's keeping distance.
    hover->transform().SetPosition({0, 0.514f, 0});
    Steps(1);
    auto* other = Box({5, 0.5f, 0}, "Other");
    other->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    Steps(1);
    hover->transform().SetPosition({0, 0.5f, 0});
    Steps(1);
    // Both pairs are known now: listeners arriving late hear them go on.
    auto* heardHover = hover->AddComponent<Recorder>();
    auto* heardOther = other->AddComponent<Recorder>();
    Steps(1);
    EXPECT_EQ(heardHover->log, std::vector<std::string>{"CollisionStay:Ground"});
    EXPECT_EQ(heardOther->log, std::vector<std::string>{"CollisionStay:Ground"});
}

}  // namespace
}  // namespace physics_test
