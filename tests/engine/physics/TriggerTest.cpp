/*
 * Runs small physics scenes for a fixed number of steps and checks which trigger callbacks arrive
 * and how often. A scene is a trigger box plus balls or boxes, usually with a Recorder that logs
 * callbacks as text such as "TriggerEnter:Ball". The Recorder goes on before the first step so
 * that the enter is caught, and Clear drops what came before the part being measured. A pair that
 * stops while both colliders still work gives an exit; one cut off by disabling, deactivating or
 * destroying a side ends silently.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::Recorder;

namespace {

// Destroys whatever enters it at once, inside the callback.
class Crusher : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override {
        ++hits;
        // The other object is gone when this call returns, so the reference dangles from here on
        // and nothing may read it.
        DestroyImmediate(&other.gameObject());
    }
    int hits = 0;
};

// Switches its own collider off on the first contact.
class OneShot : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override {
        ++hits;
        // With two bodies entering in the same step, hits stays at 1 only if the second enter is
        // dropped once this collider is off.
        GetComponent<Collider>()->SetEnabled(false);
    }
    int hits = 0;
};

class TriggerTest : public PhysicsTest {
protected:
    // A ball without gravity, moving along x at `speed`.
    GameObject* Mover(float x, float speed, const std::string& name = "Ball") {
        auto* go = Ball({x, 0, 0}, 0.25f, name);
        auto* rb = go->GetComponent<Rigidbody>();
        // Without gravity and drag the velocity set here holds until something acts on the body,
        // so positions follow from speed times time, and a ball with speed 0 stays inside its
        // zone.
        rb->SetUseGravity(false);
        rb->SetDrag(0);
        rb->SetVelocity({speed, 0, 0});
        return go;
    }
};

TEST_F(TriggerTest, EnterStayExitAsABodyPassesThrough) {
    auto* zone = TriggerBox({0, 0, 0}, {2, 2, 2});
    auto* zoneLog = zone->AddComponent<Recorder>();
    auto* ball = Mover(-2, 5);
    auto* ballLog = ball->AddComponent<Recorder>();
    Steps(60);  // 6 units: in from x = -1.25, out past 1.25
    ASSERT_FALSE(zoneLog->log.empty());
    EXPECT_EQ(zoneLog->log.front(), "TriggerEnter:Ball");
    EXPECT_EQ(zoneLog->log.back(), "TriggerExit:Ball");
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Ball"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Ball"), 1);
    // 2.5 units inside at 0.1 units a step: about 25 steps of stay.
    EXPECT_NEAR(zoneLog->Count("TriggerStay:Ball"), 24, 2);
    // The other side hears the same, naming the zone.
    EXPECT_EQ(ballLog->Count("TriggerEnter:Zone"), 1);
    EXPECT_EQ(ballLog->Count("TriggerExit:Zone"), 1);
    EXPECT_EQ(ballLog->Count("TriggerStay:Zone"), zoneLog->Count("TriggerStay:Ball"));
    // The trigger does not stop the body.
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->Velocity().x, 5, 1e-4f);
}

TEST_F(TriggerTest, StayKeepsComingWhileTheBodySleeps) {
    auto* zone = TriggerBox({0, 0, 0}, {2, 2, 2});
    auto* log = zone->AddComponent<Recorder>();
    auto* ball = Mover(0, 0);
    Steps(2);
    ball->GetComponent<Rigidbody>()->Sleep();
    log->Clear();
    Steps(10);
    EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(log->Count("TriggerStay:Ball"), 10);
    EXPECT_EQ(log->Count("TriggerExit:Ball"), 0);
    // A sleeping body with a trigger of its own keeps hearing a static collider inside it.
    auto* sensor = Ball({10, 0, 0}, 1, "Sensor");
    sensor->GetComponent<SphereCollider>()->SetIsTrigger(true);
    sensor->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* sensorLog = sensor->AddComponent<Recorder>();
    Box({10, 0, 0}, "Post", 0.5f, false);
    Steps(2);
    sensor->GetComponent<Rigidbody>()->Sleep();
    sensorLog->Clear();
    Steps(5);
    EXPECT_EQ(sensorLog->Count("TriggerStay:Post"), 5);
}

TEST_F(TriggerTest, TogglingTheTriggerFlagAtRunTimeEndsAndStartsThePair) {
    auto* zone = TriggerBox({0, 0, 0}, {2, 2, 2});
    auto* log = zone->AddComponent<Recorder>();
    Mover(0, 0);
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter:Ball"), 1);
    // The overlap goes on, but it no longer counts as a trigger pair; both colliders are still
    // enabled, so an exit is due.
    zone->GetComponent<BoxCollider>()->SetIsTrigger(false);
    Steps(2);
    EXPECT_EQ(log->Count("TriggerExit:Ball"), 1);
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    // Clearing after the flag is set back loses nothing, because the callbacks come from the
    // steps: the first gives the enter, the second the single stay.
    log->Clear();
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter:Ball"), 1);
    EXPECT_EQ(log->Count("TriggerStay:Ball"), 1);
}

TEST_F(TriggerTest, SwitchingAColliderOffRaisesNothingAndOnEntersAgain) {
    auto* zone = TriggerBox({0, 0, 0}, {2, 2, 2});
    auto* log = zone->AddComponent<Recorder>();
    auto* ball = Mover(0, 0);
    Steps(2);
    // Disabling the trigger, deactivating or destroying the other side: the pair just ends.
    zone->GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(log->Count("TriggerExit:Ball"), 0);
    log->Clear();
    zone->GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(1);
    // Comparing the whole log also shows that the step of the enter brings no stay of its own.
    EXPECT_EQ(log->log, std::vector<std::string>{"TriggerEnter:Ball"});
    ball->SetActive(false);
    Steps(2);
    ball->SetActive(true);
    Steps(1);
    EXPECT_EQ(log->Count("TriggerExit:Ball"), 0);
    // Two enters since Clear: one from switching the zone back on, one from reactivating the ball.
    EXPECT_EQ(log->Count("TriggerEnter:Ball"), 2);
    Destroy(ball);
    Steps(3);
    EXPECT_EQ(log->Count("TriggerExit:Ball"), 0);
    EXPECT_EQ(PhysicsWorld::Current().GetCounts().trackedPairs, 0);
}

TEST_F(TriggerTest, CollidersOfOneBodyRaiseNothingWithEachOther) {
    auto* body = Ball({0, 0, 0}, 0.5f, "Body");
    body->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* bodyLog = body->AddComponent<Recorder>();
    auto* sensor = GameObject::Create("Sensor", &body->transform());
    // A child without a Rigidbody of its own, the sensor belongs to the parent's body. Its radius
    // of 1 encloses the ball of radius 0.5, so the two overlap in every step.
    sensor->AddComponent<SphereCollider>(1.0f)->SetIsTrigger(true);
    auto* sensorLog = sensor->AddComponent<Recorder>();
    Steps(5);
    EXPECT_TRUE(bodyLog->log.empty());
    EXPECT_TRUE(sensorLog->log.empty());
    // Something else entering the sensor is heard on the sensor and on its body's object.
    Box({0.8f, 0, 0}, "Crate", 0.5f, false);
    Steps(1);
    EXPECT_EQ(sensorLog->Count("TriggerEnter:Crate"), 1);
    EXPECT_EQ(bodyLog->Count("TriggerEnter:Crate"), 1);
}

TEST_F(TriggerTest, StaticCollidersNeedABodyToRaiseTriggers) {
    auto* zone = TriggerBox({0, 0, 0}, {2, 2, 2});
    auto* log = zone->AddComponent<Recorder>();
    Box({0, 0, 0}, "Post", 0.5f, false);
    Steps(3);
    EXPECT_TRUE(log->log.empty());
}

TEST_F(TriggerTest, TheLayerMatrixFiltersTriggerPairs) {
    const int sensorLayer = LayerMask::NameToLayer("CollisionSensor");
    const int smallLayer = LayerMask::NameToLayer("SmallDynamic");
    auto* zone = TriggerBox({0, 0, 0}, {2, 2, 2});
    zone->SetLayer(sensorLayer);
    auto* log = zone->AddComponent<Recorder>();
    auto* ball = Mover(0, 0);
    ball->SetLayer(smallLayer);
    Physics::IgnoreLayerCollision(sensorLayer, smallLayer);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(smallLayer, sensorLayer));
    Steps(3);
    EXPECT_TRUE(log->log.empty());
    Physics::IgnoreLayerCollision(sensorLayer, smallLayer, false);
    Steps(1);
    EXPECT_EQ(log->Count("TriggerEnter:Ball"), 1);
    // Moving the ball to an ignored layer ends the pair with an exit: both colliders still work.
    Physics::IgnoreLayerCollision(sensorLayer, 0);
    // Ignoring layer 0 leaves the pair alone while the ball is still on the small layer; it is
    // this move that ends it.
    ball->SetLayer(0);
    Steps(1);
    EXPECT_EQ(log->Count("TriggerExit:Ball"), 1);
}

TEST_F(TriggerTest, CallbacksMayDestroyOrSwitchOffCollidersOnTheSpot) {
    auto* crusher = TriggerBox({0, 0, 0}, {2, 2, 2}, "Crusher")->AddComponent<Crusher>();
    auto* victim = Mover(0, 0, "Victim");
    // Puts a listener on the side that gets destroyed, so dispatch has to cope with a receiver
    // that vanishes while the pair is handled.
    victim->AddComponent<Recorder>();
    auto* extra = Mover(0.3f, 0, "Extra");
    Steps(2);
    EXPECT_EQ(crusher->hits, 2);
    // Both ball pointers dangle by now, so the objects are looked up by name.
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
    EXPECT_EQ(GameObject::Find("Extra"), nullptr);
    (void)extra;
    auto* gate = TriggerBox({10, 0, 0}, {2, 2, 2}, "Gate")->AddComponent<OneShot>();
    Mover(10, 0, "A");
    // At 0.6 apart with radii of 0.25, A and B do not touch each other, yet both overlap the gate
    // from the first step.
    Mover(10.6f, 0, "B");
    Steps(3);
    EXPECT_EQ(gate->hits, 1);
    EXPECT_EQ(PhysicsWorld::Current().GetCounts().trackedPairs, 0);
}

}  // namespace
