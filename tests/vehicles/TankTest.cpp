/*
 * Checks a pooled tank from its tracks to its turret: driving and turning, the torque and brake
 * rules, the refusal of unusable tracks, what is given back on leaving, ramming, and the aiming
 * limits. Controller and turret are read after Drive, which lends them to the tank. Some tests
 * drive through the throttle and steering inputs and step the physics, while others write the
 * controller's fields and call its calculations directly, with no step between.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "character/BaseStatusNPC.h"
#include "content/HeavyVehicleTemplates.h"
#include "content/WeaponsSetup.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "framework/SoundManager.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/TankController.h"
#include "vehicles/VehicleKinds.h"
#include "weapons/TankGunController.h"

using namespace engine;
using vehicle_test::VehicleTest;

namespace {

// Physics steps in one second, so durations are written as seconds times this value; 3 / 2 of it
// is 75 steps, or 1.5 s.
constexpr int kStepsPerSecond = 50;

class TankTest : public VehicleTest {
protected:
    // The weapon templates are registered before a test takes a tank, because the turret it is
    // lent carries a weapon.
    void SetUp() override {
        VehicleTest::SetUp();
        content::RegisterWeaponTemplates();
    }
    DrivableTank* TakeTank(Vector3 at = {}) {
        GameObject* go = Pool().GetFromPool(Templates::Get(content::kTankTemplate), at, Quaternion::Identity());
        return go ? go->GetComponent<DrivableTank>() : nullptr;
    }
    // Needs the pool to supply a tank, since the result of TakeTank is used straight away. The
    // steps before Drive let it come to rest on its wheels, and those after it let the controller
    // run before a test reads it.
    DrivableTank* DrivenTank(Vector3 at = {}) {
        DrivableTank* tank = TakeTank(at);
        Steps(20);
        tank->Drive(player);
        Steps(40);
        return tank;
    }
    // Null when the tank has no controller or one of another class.
    TankController* Tracks(DrivableTank* tank) { return dynamic_cast<TankController*>(tank->controller.Get()); }
};

TEST_F(TankTest, TracksDriveItForwardAndTurnItOnTheSpot) {
    DrivableTank* tank = DrivenTank();
    ASSERT_NE(Tracks(tank), nullptr);
    ASSERT_NE(tank->gunControll, nullptr) << "the turret is lent with the tracks";
    const Vector3 start = tank->transform().Position();
    throttle->Update(1);
    Steps(kStepsPerSecond * 3 / 2);
    throttle->Update(0);
    const Vector3 moved = tank->transform().Position() - start;
    EXPECT_GT(moved.z, 3) << "forwards along its facing";
    EXPECT_LT(std::abs(moved.x), 1);
    // The light brake works only below this speed. A faster tank would roll on freely and the
    // stopping check below would mean nothing.
    ASSERT_LT(Tracks(tank)->speed, TankController::SmoothBrakeSpeed);
    Steps(5 * kStepsPerSecond);  // below speed 25 the light brake stops it
    EXPECT_LT(tank->MainRigidbody()->Velocity().Magnitude(), 1);

    const Vector3 before = tank->transform().Position();
    const float yaw = tank->transform().EulerAngles().y;
    steering->Update(1);
    Steps(3 * kStepsPerSecond);
    steering->Update(0);
    // DeltaAngle takes the shortest way round, so a turn across 0 is measured correctly: from 350
    // to 15 is 25, not 335.
    EXPECT_GT(std::abs(Mathf::DeltaAngle(yaw, tank->transform().EulerAngles().y)), 20) << "turned";
    EXPECT_LT((tank->transform().Position() - before).Magnitude(), 2.5f) << "on the spot";
}

// Per wheel of a side driven by factor k (+1 left, -1 right): the motor torque over
// EngineTorque x curve(speed) and the brake torque over BrakeTorque.
TEST_F(TankTest, TrackTorquesAndBrakesFollowTheSticksAndTheSpeed) {
    DrivableTank* tank = DrivenTank();
    TankController* c = Tracks(tank);
    const WheelCollider& wheel = *tank->WheelCollidersLeft[2];
    // The torques below are asked for a wheel that stands on the ground, so the expected values
    // need this to hold.
    ASSERT_TRUE(wheel.isGrounded());
    struct Case {
        float motor, steer;
        int k;
        bool reversing;
        float speed, torque;
    } motors[] = {
        {0, -1, 1, false, 0, -1},   // full left stick: left track back,
        {0, -1, -1, false, 0, 1},   // right track forwards
        {1, 0, 1, false, 10, 1},
        {1, 1, 1, false, 10, 1},    // clamped
        {-1, 0, 1, true, 10, -1},   // reversing below 30: the raw input
        {-1, 0, 1, true, 40, 0},    // above 30: cut
    };
    // No step runs inside the loop, so the controller cannot replace these fields. The forward and
    // turning rows follow motor + k x steer, held within -1 and 1: motor 1 with steer 1 on the
    // left gives 2 and is cut to 1, and steer -1 on the right gives 1.
    for (const Case& m : motors) {
        c->motorInput = m.motor;
        c->steerInput = m.steer;
        c->reversing = m.reversing;
        c->speed = m.speed;
        // Reversing does not use the torque curve, so its share is taken of the plain
        // EngineTorque.
        const float scale = m.reversing ? c->EngineTorque : c->EngineTorque * c->EngineTorqueCurve.Evaluate(m.speed);
        EXPECT_NEAR(c->MotorTorqueFor(wheel, m.k), m.torque * scale, 1e-2f) << m.motor << " " << m.steer << " " << m.k;
    }
    struct Brake {
        float motor, steer, speed, rpm, share;
    } brakes[] = {
        {0, 0, 10, 0, 0.2f},     // released below 25: a light brake
        {0, 0, 30, 0, 0},        // above: rolls freely
        {0, 0.5f, 10, 0, 0},     // steering: free
        {-0.5f, 0, 40, 80, 0.5f},  // pulling back over 50 rpm brakes by the input
        {-0.5f, 0, 10, 20, 0},   // below 50 rpm it reverses instead
    };
    for (const Brake& b : brakes) {
        c->motorInput = b.motor;
        c->steerInput = b.steer;
        c->speed = b.speed;
        EXPECT_NEAR(c->BrakeTorqueFor(b.rpm), b.share * c->BrakeTorque, 1e-2f) << b.motor << " " << b.speed << " " << b.rpm;
    }
}

TEST_F(TankTest, TracksWithTooFewWheelsOrTooManyPartsAreRefused) {
    DrivableTank* tank = TakeTank();
    EXPECT_EQ(tank->TrackProblem(), "");
    // A copy cut to two, made while the tank is still whole; the first case captures it by
    // reference.
    auto twoWheels = tank->WheelCollidersLeft;
    twoWheels.resize(2);
    struct Case {
        const char* what;
        std::function<void(DrivableTank&)> change;
    } cases[] = {
        {"two wheel colliders", [&](DrivableTank& t) { t.WheelCollidersLeft = twoWheels; }},
        {"more gears than colliders", [](DrivableTank& t) { t.UselessGearTransformsRight.resize(t.WheelCollidersRight.size() + 1); }},
        {"more drawn wheels than colliders", [](DrivableTank& t) { t.WheelTransformLeft.resize(t.WheelCollidersLeft.size() + 1); }},
    };
    for (const Case& k : cases) {
        // Each change starts from a sound tank. The lists are put back after every case, and the
        // tank must pass TracksUsable again further down.
        const auto left = tank->WheelCollidersLeft;
        const auto drawn = tank->WheelTransformLeft;
        const auto gears = tank->UselessGearTransformsRight;
        k.change(*tank);
        EXPECT_NE(tank->TrackProblem(), "") << k.what;
        tank->WheelCollidersLeft = left;
        tank->WheelTransformLeft = drawn;
        tank->UselessGearTransformsRight = gears;
    }
    // A tank made from such a template: logged, and its tracks are left alone (not driven).
    GameObject* bad = GameObject::Create("BadTank");
    bad->transform().SetPosition({20, 0, 0});
    bad->AddComponent<Rigidbody>();
    bad->AddComponent<BoxCollider>(Vector3(3, 1, 6));
    auto* badTank = bad->AddComponent<DrivableTank>();
    badTank->VehicleControllerPrefab = Templates::Get(content::kTankControllerTemplate);
    EXPECT_FALSE(badTank->TracksUsable());
    EXPECT_TRUE(tank->TracksUsable());
    // The bad tank is still lent a controller, but no wheel is registered with it, so full
    // throttle and steering have nothing to turn.
    badTank->Drive(player);
    auto* tracks = dynamic_cast<TankController*>(badTank->controller.Get());
    ASSERT_NE(tracks, nullptr);
    EXPECT_TRUE(tracks->allWheelColliders.empty());
    throttle->Update(1);
    steering->Update(1);
    Steps(20);  // no wheel read past its track's end
    EXPECT_LT(bad->GetComponent<Rigidbody>()->Velocity().Magnitude(), 1);
    badTank->GetOut();
}

TEST_F(TankTest, LeavingGivesBackTheWheelSlipsAndTheVolumeSubscription) {
    DrivableTank* tank = DrivenTank();
    TankController* c = Tracks(tank);
    ASSERT_EQ(c->WheelSlips().size(), tank->WheelCollidersLeft.size() + tank->WheelCollidersRight.size());
    tank->GetOut();
    Steps(5);
    // The baseline is taken after one complete ride. A single object kept per ride would raise the
    // count by 3 over the rounds below.
    const int inUse = Pool().ItemInUseCount();
    for (int round = 0; round < 3; ++round) {
        tank->Drive(player);
        Steps(5);
        tank->GetOut();
        Steps(5);
    }
    EXPECT_EQ(Pool().ItemInUseCount(), inUse) << "no slip effect or turret left handed out";
    EXPECT_TRUE(c->WheelSlips().empty());
    // Set to a value other than the 0.25 raised next, so a subscription still in place would show
    // as a change.
    c->currentVolume = 0.9f;
    SoundManager::instance().GameSoundChanged.Raise(0.25f);
    EXPECT_EQ(c->currentVolume, 0.9f) << "a released controller no longer follows the volume";
}

TEST_F(TankTest, RammingAPersonHitsHimOnceForACollisionsDamage) {
    DrivableTank* tank = DrivenTank();
    GameObject* person = GameObject::Create("Pedestrian");
    person->AddComponent<BoxCollider>(Vector3(0.5f, 1.8f, 0.5f));
    auto* npc = person->AddComponent<BaseStatusNPC>();
    npc->Health.Setup(300, 300);
    Collision hit;
    // The collision is built by hand and passed in directly, which makes the damage exact: 300
    // less 100 leaves 200. The second one uses the tank's own box, which belongs to no person.
    hit.collider = person->GetComponent<BoxCollider>();
    hit.contacts.push_back(ContactPoint{{0, 1, 3}, {0, 0, -1}, 0, {}, {}});
    tank->OnCollisionSpecific(hit);
    EXPECT_NEAR(npc->Health.Current, 200, 1e-3f);
    Collision wall;
    wall.collider = tank->GetComponentInChildren<BoxCollider>();
    wall.contacts = hit.contacts;
    tank->OnCollisionSpecific(wall);  // no person: nothing
    EXPECT_NEAR(npc->Health.Current, 200, 1e-3f);
}

TEST_F(TankTest, BarrelAndTurretStayWithinTheirLimits) {
    struct Case {
        // Pitch comes in as 0 to 360 and is read as signed: 350 is -10 and passes, 300 is -60 and
        // is held at -25, 30 is held at 10. Exactly 180 comes back unchanged.
        float pitch, want;
    } cases[] = {{5, 5}, {30, 10}, {350, -10}, {300, -25}, {0, 0}, {180, 180}};
    for (const Case& k : cases) EXPECT_NEAR(TankGunController::LimitElevation(k.pitch, 10, 25), k.want, 1e-4f) << k.pitch;

    DrivableTank* tank = DrivenTank();
    auto* turret = dynamic_cast<TankGunController*>(tank->gunControll.Get());
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(turret->tankWeapon, nullptr);
    for (int i = 0; i < 30 * kStepsPerSecond; ++i) {
        // Worked out anew each step, so the target stays behind the tank even if it moves. The
        // bearing is about 179 degrees to the left, beyond the 160 the turret can reach.
        const Vector3 behindLeft = tank->transform().Position() + Vector3(-0.5f, 0, -20);
        turret->MoveBarrel(behindLeft);
        Steps(1);
    }
    EXPECT_NEAR(std::abs(turret->towerYaw), 160, 1e-3f) << "held at the hinge limit";
    turret->MoveBarrel(tank->transform().Position() + Vector3(0, -30, 5));
    const float pitch = turret->MainGun->LocalEulerAngles().x;
    // Local angles run from 0 to 360, so 25 upwards reads as 335. The allowed range is therefore
    // two pieces, up to 10 and from 335 on.
    EXPECT_TRUE(pitch <= 10.01f || pitch >= 335) << pitch;
}

}  // namespace
