/*
 * Covers the steering, lean, hand placing and throw-off of two-wheelers, along with wheels that
 * grow in the air and parts tethered to a body. The TwoWheelMath tests feed fixed numbers to
 * functions that need no world. The TwoWheelersTest ones build bare objects in the fixture's
 * world, set the component fields by hand, then run a few frames or call the component directly.
 * Setup order matters there, since some components read their rest values when they are added or
 * in the first frame.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "tests/support/WorldFixture.h"
#include "vehicles/MotorcycleController.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

namespace {

class TwoWheelersTest : public testing_support::WorldTest {};

TEST(TwoWheelMath, ZeroOrBrokenTopSpeedNeverYieldsNaN) {
    // A top speed that is zero, negative, NaN or infinite must count as a speed ratio of 0. The
    // steering then acts as it does at standstill: SteerAngleAt gives 40 x 0.5 = 20, with nothing
    // taken off for the speed of 50.
    const float bad[] = {0.0f, -5.0f, NAN, INFINITY};
    for (float maxSpeed : bad) {
        SCOPED_TRACE(maxSpeed);
        EXPECT_EQ(two_wheel::SpeedRatio(50, maxSpeed), 0);
        const float follow = two_wheel::SteerFollow(0.02f, 50, maxSpeed, false);
        EXPECT_TRUE(std::isfinite(follow));
        EXPECT_NEAR(follow, 0.08f, 1e-6f);
        EXPECT_NEAR(two_wheel::SteerAngleAt(40, 0.5f, 50, maxSpeed), 20, 1e-5f);
        EXPECT_TRUE(std::isfinite(two_wheel::LeanTargetRoll(1, 35, 5, maxSpeed, 20)));
    }
}

TEST(TwoWheelMath, LeanScalesWithSpeedBelowFirstGearAndIsFullAbove) {
    // With a top speed of 180 and a first gear limit of 30, 18 is a tenth of top speed and gives a
    // tenth of 35 degrees. By ratio alone 90 would give 17.5, but above first gear the full lean
    // applies. Positive steering rolls to the negative side.
    struct Case { float speed; float expected; } cases[] = {{0, 0}, {18, -3.5f}, {90, -35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_NEAR(two_wheel::LeanTargetRoll(1, 35, c.speed, 180, 30), c.expected, 1e-4f);
    }
}

TEST(TwoWheelMath, RiderIsThrownByHardImpactsOrWithBothWheelsInTheAir) {
    // The impact limit is inclusive and ignores the sign: 15 and -15 both throw, 14.9 does not.
    // One wheel on the ground is enough to stay on, while with none even a speed of 2 throws the
    // rider.
    struct Case { float speed; bool front, rear, thrown; } cases[] = {
        {15, true, true, true}, {-15, true, true, true}, {14.9f, true, true, false},
        {14.9f, false, true, false}, {2, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(two_wheel::ThrowsRider(c.speed, MotorcycleController::ThrowOffSpeed, c.front, c.rear), c.thrown);
    }
}

TEST(TwoWheelMath, HandsWithoutSteeringRangeStayInTheMiddle) {
    // A range of 0 must give 0 instead of a division by zero.
    EXPECT_EQ(MotorcicleHandsPositionController::SteerFactor(20, 0, 0), 0);
    EXPECT_NEAR(MotorcicleHandsPositionController::SteerFactor(20, 0, 40), 0.5f, 1e-5f);
    // Euler angles run from 0 to 360, so 340 means 20 degrees to the other side: -20 / 40 = -0.5.
    // In the next check 90 / 40 = 2.25 is clamped to 1.
    EXPECT_NEAR(MotorcicleHandsPositionController::SteerFactor(340, 0, 40), -0.5f, 1e-5f);
    EXPECT_EQ(MotorcicleHandsPositionController::SteerFactor(90, 0, 40), 1);
}

TEST_F(TwoWheelersTest, HandControllerWithZeroRangeKeepsBonesFinite) {
    auto* go = GameObject::Create("Hands");
    auto* hands = go->AddComponent<MotorcicleHandsPositionController>();
    auto* helm = GameObject::Create("Helm");
    // The helm is turned and the bone has a 60 degree target, so a wrong factor would show up as a
    // rotated or NaN bone.
    helm->transform().SetLocalEulerAngles({0, 0, 25});
    auto* bone = GameObject::Create("RightUpperArm");
    hands->SteeringWheel = &helm->transform();
    hands->RightArm.Upperarm.bone = &bone->transform();
    hands->RightArm.Upperarm.TurnRightState.rotation = {0, 0, 60};
    hands->MaxSteeringAngle = 0;
    Frames(2);
    const Quaternion q = bone->transform().LocalRotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Identity()), 0, 1e-3f);
}

TEST_F(TwoWheelersTest, MotorbikeWithWrongSpecificIsNotDriven) {
    auto* body = GameObject::Create("Moto");
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* moto = body->AddComponent<DrivableMotorcycle>();
    auto* ctrlGo = GameObject::Create("MotoController");
    auto* ctrl = ctrlGo->AddComponent<MotorcycleController>();
    ctrl->vehicleSpecific = ctrlGo->AddComponent<CarSpecific>();  // a car's where the bike's belongs
    ctrl->Init(*moto);
    // Init has to refuse a specific of the wrong type and leave the controller uninitialized, with
    // no bike data and no helm taken over.
    EXPECT_FALSE(ctrl->IsInitialized);
    EXPECT_FALSE(ctrl->motorcycleSpecific);
    EXPECT_FALSE(ctrl->helm) << "no helm is turned";
}

TEST_F(TwoWheelersTest, ThrowOffIsRefusedWhileGettingOutIsNotPossible) {
    auto* body = GameObject::Create("Moto");
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* moto = body->AddComponent<DrivableMotorcycle>();
    auto* ctrl = GameObject::Create("MotoController")->AddComponent<MotorcycleController>();
    ctrl->vehicleSpecific = ctrl->gameObject().AddComponent<MotorcycleSpecific>();
    // Set by hand in place of Init, so that the missing rider is what stops the throw and not an
    // uninitialized controller.
    ctrl->IsInitialized = true;
    ctrl->mainDrivableVehicle = moto;
    // No interactions manager: nobody rides, so no throw routine may start (or spin).
    ctrl->DropFromSpeed(30);
    Frames(5);
    EXPECT_TRUE(ctrl->IsInitialized);
}

TEST_F(TwoWheelersTest, AirborneWheelGrowsAndShrinksBackToRest) {
    auto* go = GameObject::Create("Wheel");
    // High above everything, so the wheel has no ground contact.
    go->transform().SetPosition({0, 50, 0});
    auto* w = go->AddComponent<WheelCollider>();
    w->radius = 0.4f;
    auto* c = go->AddComponent<SimpleWheelController>();
    // The rest radius is taken when the component is added, so the collider's radius has to be set
    // before that. The maximum follows from it: 0.4 x 1.5 = 0.6.
    EXPECT_NEAR(c->startWheelRadius, 0.4f, 1e-6f);
    EXPECT_NEAR(c->maxWheelRadius, 0.6f, 1e-6f);
    // 30 steps of 0.02 make 0.6 s of growth, enough to run into the cap.
    for (int i = 0; i < 30; ++i) c->RadiusStep(0.02f);
    EXPECT_NEAR(w->radius, 0.6f, 1e-5f) << "capped at 1.5 x rest";
    c->ResetWheelCollider();
    EXPECT_NEAR(w->radius, 0.4f, 1e-6f);
}

TEST_F(TwoWheelersTest, TetherWithoutParentBodyDoesNothing) {
    auto* parent = GameObject::Create("Parent");
    auto* part = GameObject::Create("Part", &parent->transform());
    part->transform().SetLocalPosition({0, 0, 1});
    auto* slow = part->AddComponent<RigidBodySlowDown>();
    // A tethered part takes its rest distance in its first frame; here no MainRigidbody is set, so
    // nothing may be measured or pulled back later.
    Frames(1);
    part->transform().SetLocalPosition({0, 0, 5});
    Frames(3);
    EXPECT_NEAR(part->transform().LocalPosition().z, 5, 1e-5f);
    EXPECT_EQ(slow->distanceToParrant, 0);
}

TEST_F(TwoWheelersTest, TetheredPartPulledTooFarSnapsBackToRestDistance) {
    auto* parent = GameObject::Create("Parent");
    auto* parentBody = parent->AddComponent<Rigidbody>();
    parentBody->SetUseGravity(false);
    // Kinematic and without gravity, the parent stays at the origin, so the part's world z is its
    // distance.
    parentBody->SetIsKinematic(true);
    auto* part = GameObject::Create("Part", &parent->transform());
    part->transform().SetLocalPosition({0, 0, 1});
    auto* slow = part->AddComponent<RigidBodySlowDown>();
    slow->MainRigidbody = parentBody;
    // The rest distance must be recorded before the part is moved, or the stretched position would
    // become the rest.
    Frames(1);
    EXPECT_NEAR(slow->StartDistanceToParant, 1, 1e-5f);
    part->transform().SetPosition({0, 0, 1.4f});
    // Called directly, so no physics step can move the part between placing and checking it. The
    // limit is 1.5 x the rest distance of 1: 1.4 stays, 3 is brought back to 1.
    slow->Update();
    EXPECT_NEAR(part->transform().Position().z, 1.4f, 1e-5f) << "within 1.5 x: left alone";
    part->transform().SetPosition({0, 0, 3});
    slow->Update();
    EXPECT_NEAR(part->transform().Position().z, 1, 1e-4f);
}

}  // namespace
