/*
 * Takes helicopters from the pool and checks them through boarding, rotor spin-up, flight, bailing
 * out and return to the pool. A helicopter has no controller until Drive attaches one, so the
 * flight and gun tests board it first and then reach the controller by a cast. Some tests run
 * physics steps and read the result, while others write the controller's fields and call one
 * control method directly to isolate a single calculation. The lift axis is shared by name through
 * VirtualInput, so each test registers it at the start and removes it at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/HeavyVehicleTemplates.h"
#include "content/WeaponsSetup.h"
#include "engine/core/Resources.h"
#include "engine/input/VirtualInput.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/HelicopterController.h"
#include "vehicles/VehicleKinds.h"
#include "weapons/HelicopterGunController.h"

using namespace engine;
using vehicle_test::VehicleTest;

namespace {

// One step is 0.02 seconds. The waits below and the expected lift values both rest on this.
constexpr int kStepsPerSecond = 50;

class HelicopterTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        content::RegisterWeaponTemplates();
        lift = VirtualInput::RegisterAxis(HelicopterController::VerticalMovementAxisName);
    }
    void TearDown() override {
        VirtualInput::UnregisterVirtualAxis(HelicopterController::VerticalMovementAxisName);
        VehicleTest::TearDown();
    }
    // Gives null when the pool hands out nothing or the object has no DrivableHelicopter.
    DrivableHelicopter* TakeHelicopter(Vector3 at = {}) {
        GameObject* go = Pool().GetFromPool(Templates::Get(content::kHelicopterTemplate), at, Quaternion::Identity());
        return go ? go->GetComponent<DrivableHelicopter>() : nullptr;
    }
    // Boarded and spun up to flying speed, still on the ground.
    DrivableHelicopter* FlyableHelicopter() {
        DrivableHelicopter* heli = TakeHelicopter();
        Steps(20);
        heli->Drive(player);
        // The rotor starts only after the boarding animation and gains 1 a second, so it ends near
        // 10.5. The first test shows that 5 is too slow to fly and 11 is enough.
        Steps(static_cast<int>((HelicopterController::EnterInAnimationLength + 10.5f) * kStepsPerSecond));
        return heli;
    }
    // Null before Drive, or when the attached controller is of another kind.
    HelicopterController* Flight(DrivableHelicopter* heli) { return dynamic_cast<HelicopterController*>(heli->controller.Get()); }
    std::shared_ptr<VirtualAxis> lift;
};

TEST_F(HelicopterTest, BoardingWaitsThenTheRotorSpinsUpAndTheLiftRaisesIt) {
    DrivableHelicopter* heli = TakeHelicopter();
    ASSERT_NE(heli, nullptr);
    Steps(20);
    EXPECT_TRUE(heli->IsGrounded()) << "parked, without a controller";
    heli->Drive(player);
    HelicopterController* c = Flight(heli);
    ASSERT_NE(c, nullptr);
    // The waits add up from the moment of boarding: at 4 s nothing turns yet, at 10 s the rotor
    // has reached 5, so boarding took about 5 s, and at 16 s it is near 11.
    Steps(4 * kStepsPerSecond);
    EXPECT_FALSE(c->IsInitialized) << "boarding";
    EXPECT_EQ(heli->bladesRotateSpeed, 0);
    Steps(6 * kStepsPerSecond);  // 5 s of rotor at 1 a second
    EXPECT_NEAR(heli->bladesRotateSpeed, 5, 0.1f);
    EXPECT_FALSE(c->avaibleToFly);
    EXPECT_TRUE(heli->MainRigidbody()->UseGravity());
    Steps(6 * kStepsPerSecond);
    EXPECT_TRUE(c->avaibleToFly);
    EXPECT_FALSE(heli->MainRigidbody()->UseGravity());
    // Drag grows with the rotor's share of its top speed of 20: at a speed of 11 it is 11/20 of
    // the maximum.
    EXPECT_NEAR(heli->MainRigidbody()->Drag(), heli->RigidbodyMaxDrag * heli->bladesRotateSpeed / 20, 1e-3f);
    lift->Update(1);
    Steps(3 * kStepsPerSecond);
    EXPECT_GT(heli->transform().Position().y, 5);
    EXPECT_FALSE(heli->IsGrounded());
    // With these 20 s and the 3 s before, a rotor gaining 1 a second would pass 30 if nothing held
    // it.
    Steps(20 * kStepsPerSecond);
    EXPECT_NEAR(heli->bladesRotateSpeed, c->MaxBladesRotateSpeed, 1e-4f) << "held at the top speed";
}

// Lift value f after one step of stick i, frame time 0.02.
TEST_F(HelicopterTest, LiftAcceleratesBrakesAgainstTheStickDecaysAndHitsTheCeiling) {
    DrivableHelicopter* heli = FlyableHelicopter();
    HelicopterController* c = Flight(heli);
    ASSERT_NE(c, nullptr);
    struct Case {
        // The force before the step, the stick, the height and the force expected after it. A full
        // stick adds 0.2 per step, so 0.04 with the stick at -1 becomes -0.16, while 5 against the
        // stick loses 0.6 and becomes 4.4.
        float f, i, y, want;
    } cases[] = {
        {0, 1, 10, 0.2f},               // from rest any stick lifts
        {0, -1, 10, -0.2f},
        {5, 1, 10, 5.2f},               // same sign: accelerates
        {5, -1, 10, 5 - 5 * 0.12f},     // against it: brakes by dt x 6 of what is left
        {0.04f, -1, 10, -0.16f},        // rounds to 0.0: reverses
        {5, 0, 10, 5 - 5 * 0.02f},      // no stick: decays by dt
        {19.9f, 1, 10, 20},             // clamped
        {3, 1, 300, -20},               // at the ceiling it sinks
    };
    for (const Case& k : cases) {
        c->verticalForce = k.f;
        c->verticalMovementInput = k.i;
        // The height is set anew for each case since it decides between normal control at 10 and
        // the ceiling rule at 300, which overrides the stick.
        heli->MainRigidbody()->transform().SetPosition({0, k.y, 0});
        // Called directly with no step in between, so exactly one update acts on the values just
        // written.
        c->VerticalControl();
        EXPECT_NEAR(c->verticalForce, k.want, 1e-4f) << "f " << k.f << " i " << k.i << " y " << k.y;
    }
}

TEST_F(HelicopterTest, TiltFollowsTheStickWithinItsLimitAndLevelsWithout) {
    DrivableHelicopter* heli = FlyableHelicopter();
    HelicopterController* c = Flight(heli);
    // The axes cross over: the x input drives both the x tilt angle and the force along z.
    c->xAccelerationInput = 1;
    c->zAccelerationInput = 0;
    // Forty updates are enough to reach the limit. The exact comparison below works because the
    // angle is held at MaxTiltAngle itself.
    for (int i = 0; i < 40; ++i) c->TiltControl();
    EXPECT_EQ(c->xTiltAngle, c->MaxTiltAngle);
    EXPECT_NEAR(c->zForce, 20, 1e-3f);
    c->xAccelerationInput = 0;
    const float before = c->xTiltAngle;
    c->TiltControl();
    EXPECT_LT(c->xTiltAngle, before);
    EXPECT_LT(c->zForce, 20);
}

// The helicopter's own routines are dropped on entering; the water check every vehicle runs is not.
TEST_F(HelicopterTest, EnteringKeepsTheWaterCheckRunning) {
    DrivableHelicopter* heli = TakeHelicopter();
    Steps(5);
    const int before = heli->RunningRoutineCount();
    ASSERT_GE(before, 1);
    // Adds one routine to those counted before. If entering dropped nothing, the count would be
    // one higher; if it dropped everything, the water check would be missing too. Only dropping
    // the tilt alone gives the same number.
    heli->ScheduleEvacuationTilt(10, 2);
    heli->Drive(player);
    EXPECT_EQ(heli->RunningRoutineCount(), before);
}

TEST_F(HelicopterTest, BailingOutInTheAirTipsTheEmptyHelicopterButNotOneBackInThePool) {
    for (bool pooledMeanwhile : {false, true}) {
        DrivableHelicopter* heli = FlyableHelicopter();
        lift->Update(1);
        Steps(3 * kStepsPerSecond);
        lift->Update(0);
        ASSERT_FALSE(heli->IsGrounded());
        Rigidbody* rb = heli->MainRigidbody();
        // Leaving in the air schedules a push that acts some time later, so both branches have to
        // wait before they can tell whether it came.
        heli->GetOut();
        if (pooledMeanwhile) {
            Steps(kStepsPerSecond);
            ASSERT_TRUE(Pool().ReturnToPool(&heli->gameObject()));
            GameObject* again = Pool().GetFromPool(Templates::Get(content::kHelicopterTemplate), {40, 0, 0}, Quaternion::Identity());
            ASSERT_EQ(again, &heli->gameObject()) << "the pool hands the same body out again";
            // One second passed before pooling and three pass here, longer than the 2.8 s in which
            // the other branch sees the tip, so a push still pending would show by now.
            Steps(3 * kStepsPerSecond);
            EXPECT_LT(std::abs(rb->Velocity().x), 0.5f) << "no push on the body's next use";
        } else {
            Steps(static_cast<int>(2.8f * kStepsPerSecond));
            EXPECT_TRUE(rb->UseGravity());
            EXPECT_GT(rb->Velocity().y, -100);
            // Sideways speed and spin are added because the tip may show up as either one.
            EXPECT_GT(std::abs(Vector3::Dot(rb->Velocity(), rb->transform().Right())) + std::abs(rb->AngularVelocity().Magnitude()), 0.5f);
        }
        (void)Pool().ReturnToPool(&heli->gameObject());
    }
}

TEST_F(HelicopterTest, RotorWithoutTopSpeedHasNoDragAndWindsDownToZeroNotBelow) {
    DrivableHelicopter* heli = TakeHelicopter();
    Steps(2);
    heli->maxBladeRotateSpeed = 0;  // a template without a helicopter controller
    // Less than one step of winding down takes off, so without a lower bound of zero the speed
    // would turn negative.
    heli->bladesRotateSpeed = 0.005f;
    Steps(1);
    EXPECT_EQ(heli->MainRigidbody()->Drag(), 0);
    EXPECT_EQ(heli->bladesRotateSpeed, 0) << "wound down, not negative";
    EXPECT_EQ(heli->DragAt(10), 0);

    DrivableHelicopter* flown = FlyableHelicopter();
    HelicopterController* c = Flight(flown);
    flown->bladesRotateSpeed = 0.01f;
    // Drowning has to keep the same lower bound and also ends the controller's initialized state.
    c->Drowning();
    EXPECT_EQ(flown->bladesRotateSpeed, 0);
    EXPECT_FALSE(c->IsInitialized);
}

TEST_F(HelicopterTest, RocketsLeaveThePointsInTurnAndNoneWithoutAPoint) {
    DrivableHelicopter* heli = FlyableHelicopter();
    auto* guns = dynamic_cast<HelicopterGunController*>(heli->gunControllerLocal.Get());
    ASSERT_NE(guns, nullptr);
    ASSERT_NE(guns->launcherInstance, nullptr);
    ASSERT_EQ(guns->launcherPoints.size(), 2u);
    // Raises the attack event directly, without input or reload time, so each call moves the point
    // index once: 0 to 1, then back to 0 with two points.
    guns->launcherInstance->PerformAttackEvent(*guns->launcherInstance);
    EXPECT_EQ(guns->currentLauncherPointIndex, 1);
    guns->launcherInstance->PerformAttackEvent(*guns->launcherInstance);
    EXPECT_EQ(guns->currentLauncherPointIndex, 0) << "wrapped";
    heli->GetOut();
    Steps(3 * kStepsPerSecond);

    DrivableHelicopter* bare = TakeHelicopter({30, 0, 0});
    // The points are removed before Drive, because boarding is when the guns are set up and the
    // launcher is left out if there is nowhere to fire from.
    bare->RocketsPoints.clear();
    Steps(20);
    bare->Drive(player);
    auto* bareGuns = dynamic_cast<HelicopterGunController*>(bare->gunControllerLocal.Get());
    ASSERT_NE(bareGuns, nullptr);
    EXPECT_EQ(bareGuns->launcherInstance, nullptr);
    EXPECT_NE(bareGuns->minigunInstance, nullptr);
    VirtualInput::SetButtonDown(HelicopterGunController::LauncherShootStateName);
    bareGuns->Shooting();  // nothing to fire, nothing indexed
    VirtualInput::SetButtonUp(HelicopterGunController::LauncherShootStateName);
}

TEST_F(HelicopterTest, ShotsNeverLeaveBackwards) {
    struct Case {
        // Only a negative z is mirrored and the other components stay: (0.6, 0, -0.8) becomes
        // (0.6, 0, 0.8), so a shot aimed back to one side leaves forwards on that same side.
        Vector3 in, want;
    } cases[] = {
        {{0, 0, 1}, {0, 0, 1}},
        {{0, 0, -1}, {0, 0, 1}},
        {{0.6f, 0, -0.8f}, {0.6f, 0, 0.8f}},
        {{0, -0.6f, 0.8f}, {0, -0.6f, 0.8f}},  // the limits bind unit components: no change
    };
    for (const Case& k : cases) {
        const Vector3 got = HelicopterGunController::LimitShotDirection(k.in, 45, 70);
        EXPECT_NEAR((got - k.want).Magnitude(), 0, 1e-5f) << k.in.x << " " << k.in.y << " " << k.in.z;
    }
}

}  // namespace
