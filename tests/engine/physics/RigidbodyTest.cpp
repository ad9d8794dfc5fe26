/*
 * Checks how a Rigidbody moves, turns, sleeps and owns colliders, through the engine's public
 * calls. Most tests build a body or two, switch off gravity or drag where it would blur the
 * result, step, and compare with values worked out by hand. Impulses and velocity changes show in
 * the velocity at once, whereas forces and accelerations show only after the next step, so the
 * place of each Steps call matters. Where no step is wanted, SyncTransforms brings colliders and
 * bodies up to date instead.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FallsUnderGravityAndComesToRestOnTheGround) {
    Ground();
    // High enough to be still in free fall after the first second, when its speed and height are
    // compared with the formula.
    auto* falling = Ball({0, 50, 0}, 0.5f, "Falling");
    auto* resting = Box({5, 2, 0}, "Resting");
    Steps(50);  // one second
    auto* rb = falling->GetComponent<Rigidbody>();
    // Semi-implicit Euler: the body has fallen g * dt^2 * (1 + 2 + ... + 50).
    EXPECT_NEAR(falling->transform().Position().y, 50 - 9.81f * 0.0004f * 1275, 0.01f);
    EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.01f);
    // Four more seconds give the box time to land, settle and fall asleep.
    Steps(200);
    EXPECT_NEAR(resting->transform().Position().y, 0.5f, 0.03f);
    EXPECT_LT(resting->GetComponent<Rigidbody>()->Velocity().Magnitude(), 0.05f);
    EXPECT_TRUE(resting->GetComponent<Rigidbody>()->IsSleeping());
}

struct ForceCase {
    ForceMode mode;
    float expectedVelocity;  // after one step of 0.02 s, force 10 on a body of mass 2
};

// The modes differ in whether mass and step length count. With a push of 10, mass 2 and a step of
// 0.02, Force gives 10 / 2 * 0.02 = 0.1, Acceleration 0.2, Impulse 5 and VelocityChange 10.
TEST_F(RigidbodyTest, EachForceModeChangesTheVelocityAsItShouldInOneStep) {
    const ForceCase cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const ForceCase& c : cases) {
        auto* go = Box({0, 10, 0});
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
        // The velocity of continuous modes does not keep growing without a new push.
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
        // The next case builds its box at the same spot, so this one has to be gone at once or the
        // two would collide.
        DestroyImmediate(go);
    }
}

TEST_F(RigidbodyTest, TorqueModesChangeTheAngularVelocity) {
    auto* go = Ball({0, 10, 0}, 0.5f);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    // A fixed inertia makes the results simple: an impulse of 4 over an inertia of 2 gives an
    // angular velocity of 2.
    rb->SetInertiaTensor({2, 2, 2});
    Steps(1);
    rb->AddTorque({0, 4, 0}, ForceMode::Impulse);
    // Read without a step in between, because an impulse takes effect immediately.
    EXPECT_NEAR(rb->AngularVelocity().y, 2.0f, 1e-4f);
    rb->AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->AngularVelocity().y, 3.0f, 1e-4f);
    rb->AddTorque({0, 10, 0}, ForceMode::Acceleration);
    Steps(1);
    // The acceleration adds 10 * 0.02 = 0.2 to the 3 already there.
    EXPECT_NEAR(rb->AngularVelocity().y, 3.2f, 1e-3f);
    // The maximum angular velocity caps what the step leaves.
    rb->SetMaxAngularVelocity(1);
    Steps(1);
    EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 1.0f, 1e-4f);
}

// The step reads the cap from the body's own record: a value set while the body is switched off
// (no record) must be the one in force once it is back on, as must one set while it runs.
TEST_F(RigidbodyTest, TheAngularCapSetWhileOffOrOnHoldsAtTheNextStep) {
    for (const bool setWhileOff : {true, false}) {
        SCOPED_TRACE(setWhileOff ? "set while off" : "set while on");
        auto* go = Ball({0, 10, 0}, 0.5f);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        Steps(1);
        if (setWhileOff) {
            go->SetActive(false);
            rb->SetMaxAngularVelocity(0.5f);
            go->SetActive(true);
        } else {
            rb->SetMaxAngularVelocity(0.5f);
        }
        Steps(1);
        // One step would add 200 * 0.02 = 4, eight times the cap, so the result shows the cap and
        // not the torque.
        rb->AddTorque({0, 200, 0}, ForceMode::Acceleration);  // applied by the step, past the cap
        Steps(1);
        EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 0.5f, 1e-4f);
        engine::Destroy(go);
        Steps(1);
    }
}

TEST_F(RigidbodyTest, LinearDragSlowsByOneOverOnePlusDragTimesStep) {
    auto* rb = Ball({0, 10, 0}, 0.5f)->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(5);
    Steps(1);
    rb->SetVelocity({10, 0, 0});
    Steps(1);
    // Drag 5 over 0.02 seconds divides the speed by 1.1 each step: 10 becomes about 9.09, then
    // about 8.26.
    EXPECT_NEAR(rb->Velocity().x, 10.0f / (1 + 5 * 0.02f), 1e-3f);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, 10.0f / ((1 + 5 * 0.02f) * (1 + 5 * 0.02f)), 1e-3f);
}

TEST_F(RigidbodyTest, ForceAtPositionAndExplosionForce) {
    auto* rb = Ball({0, 10, 0}, 0.5f)->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(1);
    // A push off the centre turns the body as well.
    rb->AddForceAtPosition({0, 0, 1}, {1, 10, 0}, ForceMode::Impulse);
    // The push acts one unit to the side of the centre, yet the linear velocity is the same as for
    // a central push; the turn comes on top.
    EXPECT_NEAR(rb->Velocity().z, 1.0f, 1e-4f);
    EXPECT_GT(rb->AngularVelocity().Magnitude(), 0.1f);

    auto* near = Ball({4, 0, 0}, 0.5f, "Near")->GetComponent<Rigidbody>();
    auto* far = Ball({0, 0, 12}, 0.5f, "Far")->GetComponent<Rigidbody>();
    near->SetUseGravity(false);
    far->SetUseGravity(false);
    Steps(1);
    near->AddExplosionForce(10, {0, 0, 0}, 8, 0, ForceMode::Impulse);
    far->AddExplosionForce(10, {0, 0, 0}, 8, 0, ForceMode::Impulse);
    // The push fades linearly with the distance to the centre of the body: at 4 of a radius of 8,
    // half of the 10 is left.
    EXPECT_NEAR(near->Velocity().x, 10 * (1 - 4.0f / 8), 1e-3f);
    EXPECT_NEAR(near->Velocity().y, 0, 1e-4f);
    // At a distance of 12 the body is outside the radius and must get nothing at all, hence the
    // exact comparison.
    EXPECT_EQ(far->Velocity().Magnitude(), 0);
    // The upward modifier lowers the explosion point: the push gains an upward part.
    near->SetVelocity({0, 0, 0});
    // The blast now comes from y = -2 while the body is at y = 0, so part of the push points up.
    // Only a lower limit is checked, not the exact share.
    near->AddExplosionForce(10, {0, 0, 0}, 8, 2, ForceMode::Impulse);
    EXPECT_GT(near->Velocity().y, 0.5f);
}

TEST_F(RigidbodyTest, FrozenAxesHoldAgainstForcesAndGravity) {
    Ground();
    auto* go = Box({0, 3, 0});
    auto* rb = go->GetComponent<Rigidbody>();
    // Leaves z as the only free direction, so the same impulse can show that x is held while z
    // moves.
    rb->SetConstraints(kFreezePositionX | kFreezePositionY | kFreezeRotation);
    const Quaternion start = go->transform().Rotation();
    Steps(1);
    rb->AddForce({100, 0, 50}, ForceMode::Impulse);
    rb->AddTorque({5, 5, 5}, ForceMode::Impulse);
    // Writes speed straight into the two frozen axes, which must hold against a set velocity as
    // well as against forces.
    rb->SetVelocity(rb->Velocity() + Vector3{3, 3, 0});
    Steps(20);
    EXPECT_FLOAT_EQ(go->transform().Position().x, 0);
    EXPECT_FLOAT_EQ(go->transform().Position().y, 3);
    EXPECT_GT(go->transform().Position().z, 1);
    EXPECT_LT(Quaternion::Angle(start, go->transform().Rotation()), 0.01f);
    EXPECT_EQ(rb->AngularVelocity().Magnitude(), 0);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    auto* mover = Box({0, 5, 0}, "Mover");
    auto* k = mover->GetComponent<Rigidbody>();
    k->SetIsKinematic(true);
    // The ball's near side is at 0.7 and the mover's face at 0.5, so they start 0.2 apart and the
    // first ten steps pass without contact.
    auto* ball = Ball({1.2f, 5, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(10);
    EXPECT_FLOAT_EQ(mover->transform().Position().y, 5);  // no gravity on a kinematic body
    // Moves the mover 0.1 before each step, which amounts to 5 units a second. Its face ends at
    // 1.5, so a ball that was really pushed has its centre beyond that.
    for (int i = 0; i < 10; ++i) {
        mover->transform().Translate({0.1f, 0, 0}, Space::World);
        Steps(1);
    }
    EXPECT_GT(ball->transform().Position().x, 1.5f);
    EXPECT_GT(ball->GetComponent<Rigidbody>()->Velocity().x, 0.5f);
}

TEST_F(RigidbodyTest, SleepWakeAndTimeScaleZero) {
    auto* go = Ball({0, 5, 0}, 0.5f);
    auto* rb = go->GetComponent<Rigidbody>();
    Steps(1);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // Steps alone must not wake a body that was put to sleep, even one hanging in the air with
    // gravity on.
    Steps(5);
    EXPECT_TRUE(rb->IsSleeping());
    const float y = go->transform().Position().y;
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    // Frames go on but scaled time stands still, so the woken body must not fall. The scale has to
    // be back at 1 for the last check, which proves the body was only held up by time.
    Time::SetTimeScale(0);
    Steps(10);
    EXPECT_FLOAT_EQ(go->transform().Position().y, y);
    Time::SetTimeScale(1);
    Steps(5);
    EXPECT_LT(go->transform().Position().y, y);
}

TEST_F(RigidbodyTest, GravityVectorAndGravityOff) {
    Physics::SetGravity({0, 0, 5});
    EXPECT_EQ(Physics::Gravity(), Vector3(0, 0, 5));
    auto* a = Ball({0, 0, 0}, 0.5f, "A");
    // Ten units apart, so the two balls cannot touch and only gravity can set either of them
    // moving.
    auto* b = Ball({10, 0, 0}, 0.5f, "B");
    b->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(10);
    // Gravity of 5 for ten steps of 0.02 seconds gives a speed of 1.
    EXPECT_NEAR(a->GetComponent<Rigidbody>()->Velocity().z, 1.0f, 1e-3f);
    EXPECT_EQ(b->GetComponent<Rigidbody>()->Velocity().Magnitude(), 0);
}

TEST_F(RigidbodyTest, CentreOfMassComesFromTheCollidersUntilSet) {
    auto* go = GameObject::Create("Body");
    // The second vector shifts the box 2 along x from the object's origin, and the centre of mass
    // has to follow it.
    go->AddComponent<BoxCollider>(Vector3{1, 1, 1}, Vector3{2, 0, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    Physics::SyncTransforms();
    EXPECT_NEAR(rb->CenterOfMass().x, 2, 1e-4f);
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 2, 1e-4f);
    // A centre set by hand replaces the one taken from the colliders and must survive the sync.
    // The object is unturned at the origin, so local and world values are equal.
    rb->SetCenterOfMass({0, -1, 0});
    Physics::SyncTransforms();
    EXPECT_NEAR(rb->WorldCenterOfMass().y, -1, 1e-4f);
    EXPECT_NEAR(rb->CenterOfMass().y, -1, 1e-4f);
    // The box is offset, so the body hangs below its origin and a sideways push turns it.
    rb->SetInertiaTensor({1, 1, 1});
    EXPECT_EQ(rb->InertiaTensor(), Vector3(1, 1, 1));
}

TEST_F(RigidbodyTest, TemplateCopiesMakeTheirOwnBodies) {
    auto* proto = GameObject::CreateAsset("Crate");
    proto->AddComponent<BoxCollider>();
    proto->AddComponent<Rigidbody>()->SetMass(3);
    // A template is not part of the world, so its Rigidbody must not make a physics body; only the
    // two copies below do.
    EXPECT_EQ(PhysicsWorld::Current().GetCounts().bodies, 0);
    auto* a = Instantiate(*proto, Vector3{0, 10, 0}, Quaternion::Identity());
    auto* b = Instantiate(*proto, Vector3{5, 20, 0}, Quaternion::Identity());
    EXPECT_EQ(PhysicsWorld::Current().GetCounts().bodies, 2);
    EXPECT_EQ(a->GetComponent<Rigidbody>()->Mass(), 3);
    // The copies must not share a state object, or moving one would move the other.
    EXPECT_NE(a->GetComponent<Rigidbody>()->State(), b->GetComponent<Rigidbody>()->State());
    Steps(10);
    EXPECT_LT(a->transform().Position().y, 10);
    EXPECT_LT(b->transform().Position().y, 20);
    EXPECT_FLOAT_EQ(proto->transform().Position().y, 0);
    DestroyImmediate(a);
    // Destroying one copy removes its body alone and leaves the other's in place.
    EXPECT_EQ(PhysicsWorld::Current().GetCounts().bodies, 1);
}

TEST_F(RigidbodyTest, ChildCollidersJoinTheBodyAbove) {
    auto* root = GameObject::Create("Car");
    root->transform().SetPosition({0, 10, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    auto* child = GameObject::Create("Bumper", &root->transform());
    child->transform().SetLocalPosition({0, 0, 2});
    auto* col = child->AddComponent<BoxCollider>();
    Physics::SyncTransforms();
    // The child has no Rigidbody, so its collider joins the nearest one above it. As the root has
    // no collider of its own, the centre of mass lies at the child, 2 along z.
    EXPECT_EQ(col->AttachedRigidbody(), rb);
    EXPECT_NEAR(rb->WorldCenterOfMass().z, 2, 1e-4f);
    Steps(10);
    // The child moves with its body, not on its own.
    EXPECT_NEAR(child->transform().LocalPosition().z, 2, 1e-5f);
    EXPECT_LT(child->transform().Position().y, 10);
    // Without the body the collider is static.
    DestroyImmediate(rb);
    Physics::SyncTransforms();
    EXPECT_EQ(col->AttachedRigidbody(), nullptr);
    // Taken after the removal, because the body had already fallen for ten steps by then.
    const float y = child->transform().Position().y;
    Steps(10);
    EXPECT_FLOAT_EQ(child->transform().Position().y, y);
}

// A body's teardown frees exactly the colliders it owns at that moment: its solid and trigger
// children, not one that moved to another body since (nor that body's own), nor one destroyed.
TEST_F(RigidbodyTest, RemovingABodyFreesOnlyTheCollidersItOwnsNow) {
    auto* first = GameObject::Create("First");
    first->transform().SetPosition({0, 10, 0});
    auto* firstBody = first->AddComponent<Rigidbody>();
    first->AddComponent<BoxCollider>();
    auto* sensor = GameObject::Create("Sensor", &first->transform());
    auto* trigger = sensor->AddComponent<SphereCollider>(1.0f);
    trigger->SetIsTrigger(true);
    auto* moved = GameObject::Create("Moved", &first->transform());
    auto* movedCol = moved->AddComponent<BoxCollider>();
    auto* gone = GameObject::Create("Gone", &first->transform());
    gone->AddComponent<SphereCollider>(0.5f);
    auto* second = GameObject::Create("Second");
    second->transform().SetPosition({20, 10, 0});
    auto* secondBody = second->AddComponent<Rigidbody>();
    auto* secondCol = second->AddComponent<BoxCollider>();
    Physics::SyncTransforms();
    ASSERT_EQ(trigger->AttachedRigidbody(), firstBody);
    ASSERT_EQ(movedCol->AttachedRigidbody(), firstBody);
    // False keeps the local values, so the object jumps to the second body's place. Its collider
    // changes owner at the sync below, which must come before the first body is removed.
    moved->transform().SetParent(&second->transform(), false);
    DestroyImmediate(gone);  // a collider gone before its body is not touched by the teardown
    Physics::SyncTransforms();
    ASSERT_EQ(movedCol->AttachedRigidbody(), secondBody);

    // Destroys the Rigidbody and not its object, so the freed colliders still exist and can be
    // asked for their body.
    DestroyImmediate(firstBody);
    Physics::SyncTransforms();
    EXPECT_EQ(first->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    EXPECT_EQ(trigger->AttachedRigidbody(), nullptr);
    EXPECT_EQ(movedCol->AttachedRigidbody(), secondBody);
    EXPECT_EQ(secondCol->AttachedRigidbody(), secondBody);
    // The freed trigger still works on its own, and the second body still falls with both.
    auto* log = sensor->AddComponent<physics_test::Recorder>();
    // Placed inside the freed trigger. Two steps must give one enter entry, not one for each step.
    auto* ball = Ball({0, 10, 0}, 0.25f, "Ball");
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter:Ball"), 1);
    EXPECT_LT(second->transform().Position().y, 10);
    // The bodies left are the second one and the ball; the first must be out of the count.
    EXPECT_EQ(PhysicsWorld::Current().GetCounts().bodies, 2);
}

TEST_F(RigidbodyTest, APushGivenRightAfterCreationIsKept) {
    auto* shot = Ball({0, 1, 0}, 0.1f, "Shot");
    auto* rb = shot->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddForce({0, 0, 30}, ForceMode::Impulse);
    // No step or sync has run since the body was created, so the push must be accepted and
    // readable straight away.
    EXPECT_NEAR(rb->Velocity().z, 30, 1e-3f);
    Steps(1);
    // One step at 30 units a second covers 30 * 0.02 = 0.6.
    EXPECT_NEAR(shot->transform().Position().z, 0.6f, 1e-3f);
}

}  // namespace

// One frozen rotation axis is the body's own: a two-wheeler frozen about its z keeps from rolling
// over whichever way it faces, and still pitches and turns.
TEST_F(RigidbodyTest, OneFrozenRotationAxisIsTheBodysOwnWhicheverWayItFaces) {
    // At 0 the body's own z matches the world's, at 90 it lies along world x, at 45 between the
    // two and at 180 it points backwards. A lock on the world's z would therefore fail at 90 and
    // 45.
    for (float yaw : {0.0f, 90.0f, 45.0f, 180.0f}) {
        SCOPED_TRACE(yaw);
        auto* go = Box({yaw, 5, 0}, "Bike");
        go->transform().SetRotation(Quaternion::Euler(0, yaw, 0));
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetConstraints(kFreezeRotationZ);
        Steps(1);
        // Read before any push, so the checks below measure roll about the direction the body
        // faced at the start.
        const Vector3 forward = go->transform().Forward();
        rb->AddTorque(forward * 50, ForceMode::Impulse);  // would roll it over
        Steps(10);
        EXPECT_NEAR(go->transform().Up().y, 1, 1e-3f) << "no roll";
        // Only the part of the spin that lies along the forward axis has to be zero; the other two
        // axes stay free.
        EXPECT_NEAR(Vector3::Dot(rb->AngularVelocity(), forward), 0, 1e-3f);
        // This axis is at right angles to the frozen one, so the push must get through.
        rb->AddTorque(go->transform().Right() * 5, ForceMode::Impulse);  // pitches it
        Steps(10);
        EXPECT_GT(std::fabs(go->transform().Forward().y), 0.01f) << "pitch is free";
        // Freed, it may roll again.
        rb->SetConstraints(kFreezeNone);
        rb->SetAngularVelocity(Vector3::Zero());
        Steps(1);
        // The pitch has tilted the body since the first reading, so the forward axis is read again
        // for this push.
        rb->AddTorque(go->transform().Forward() * 50, ForceMode::Impulse);
        Steps(10);
        EXPECT_LT(go->transform().Up().y, 0.999f) << "rolls once free";
        Destroy(go);
        Steps(1);
    }
}
