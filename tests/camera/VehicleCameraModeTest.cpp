/*
 * Drives a target at set velocities and checks how the vehicle, fly and dead cameras turn and keep
 * their distance. The vehicle tests enter the mode first, then adjust its configuration, and let
 * the rig run before they measure, because new values ease in and the first second holds the
 * camera behind the vehicle. Mover supplies the motion, and the modes' yaw, pitch and distances
 * are the results. Stick input goes through static virtual axes, which the tests set back to zero.
 */
#include <cmath>

#include "camera/CameraConfigs.h"
#include "camera/OtherCameraModes.h"
#include "camera/VehicleCameraMode.h"
#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Mathf.h"
#include "tests/camera/RigTestSupport.h"

using camera_test::Finite;
using camera_test::RigTest;
using engine::Vector3;

namespace {

constexpr float kDeg = engine::Mathf::Rad2Deg;

// Drives the target along +x at a set speed each physics step while it faces +z, so the
// automatic turn has a direction of travel 90 degrees off the camera's start.
class Mover : public engine::Behaviour {
public:
    void FixedUpdate() override { transform().SetPosition(transform().Position() + velocity * engine::Time::DeltaTime()); }
    Vector3 velocity;
};

class VehicleCameraTest : public RigTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it provides the target that the mover is attached
        // to.
        RigTest::SetUp();
        mover = target->AddComponent<Mover>();
    }
    CarConfig& Car() { return *rig.vehicle->gameObject().GetComponent<CarConfig>(); }
    // Converts km/h to units per second: 36 becomes 10. Travel is along +x, which corresponds to a
    // yaw of 90 degrees.
    void Drive(float kmh) { mover->velocity = Vector3(kmh / 3.6f, 0, 0); }
    float YawDeg() { return rig.vehicle->Yaw() * kDeg; }
    void EnterVehicle() {
        rig.manager->SetMode(Modes2::Type::ThirdPersonVehicle, true);
        // A short rest timeout lets the automatic turn begin soon after the stick is released. It
        // is set after the switch, and a test may still override it.
        Car().SetFloat("Default", "AutoResetTimeout", 0.1f);
    }
    Mover* mover = nullptr;
};

TEST_F(VehicleCameraTest, TheTurnTowardTravelStartsAboveTheThresholdAndHoldsDownToATenth) {
    EnterVehicle();
    Car().SetFloat("Default", "WhenRotateSpeed", 300);
    // A high turn rate leaves ample time for the 90 degree turn within the 3 seconds given below.
    Car().SetFloat("Default", "AutoTurnMaxSpeed", 720);
    Seconds(0.5f);  // the values set ease in with the configuration's load blend
    // Just below the threshold of 300: the turn must not start, even after 3 seconds.
    Drive(299);
    Seconds(3);
    EXPECT_FALSE(rig.vehicle->FollowsTravel());
    EXPECT_NEAR(YawDeg(), 0.0f, 1.0f);
    Drive(301);
    Seconds(3);
    EXPECT_TRUE(rig.vehicle->FollowsTravel());
    EXPECT_NEAR(YawDeg(), 90.0f, 2.0f);
    // Once started, the turn has a lower limit of 300 / 10 = 30, so 31 keeps it going and 29 ends
    // it. The gap stops it from flickering around one speed.
    Drive(31);  // still above a tenth of 300
    Seconds(1);
    EXPECT_TRUE(rig.vehicle->FollowsTravel());
    Drive(29);
    Seconds(1);
    EXPECT_FALSE(rig.vehicle->FollowsTravel());
    EXPECT_TRUE(Finite(CamPos()));
}

TEST_F(VehicleCameraTest, TheTurnRateGrowsByTheFactorNeverPastTheMaximumOrTheGoal) {
    EnterVehicle();
    Car().SetFloat("Default", "WhenRotateSpeed", 20);
    Car().SetFloat("Default", "AutoTurnMinSpeed", 30);
    Car().SetFloat("Default", "AutoTurnAcceleration", 2);
    Car().SetFloat("Default", "AutoTurnMaxSpeed", 120);
    Seconds(1.2f);  // past the first second behind the vehicle and the configuration's load blend
    Drive(100);
    float prevRate = rig.vehicle->AutoTurnRate();
    float prevYaw = YawDeg();
    bool sawSixty = false;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        const float rate = rig.vehicle->AutoTurnRate();
        EXPECT_LE(rate, 120.0f + 1e-3f);
        // Looks for 30 followed by 60 in consecutive frames, which is one growth step by the
        // factor 2. The next step gives 120, the maximum.
        if (std::fabs(rate - 60.0f) < 1e-3f && std::fabs(prevRate - 30.0f) < 1e-3f) sawSixty = true;
        EXPECT_LE(YawDeg(), 90.0f + 0.05f);  // never past the direction of travel
        // The yaw may stand still but not go back; the small margin absorbs rounding.
        EXPECT_GE(YawDeg() + 1e-3f, prevYaw);
        prevRate = rate;
        prevYaw = YawDeg();
    }
    EXPECT_TRUE(sawSixty);
    EXPECT_NEAR(YawDeg(), 90.0f, 0.5f);
}

TEST_F(VehicleCameraTest, TheStickResetsTheRateAndHoldsTheTurnOff) {
    EnterVehicle();
    // Replaces the 0.1 s from EnterVehicle, so that the 0.8 s wait below falls inside the timeout.
    Car().SetFloat("Default", "AutoResetTimeout", 1.0f);
    Drive(100);
    Seconds(1.5f);
    engine::VirtualInput::SetAxis("Horizontal_R", 0.01f);
    Frames(1);
    // Even a deflection of 0.01 puts the rate back to its minimum within one frame.
    EXPECT_FLOAT_EQ(rig.vehicle->AutoTurnRate(), Car().GetFloat("AutoTurnMinSpeed"));
    engine::VirtualInput::SetAxis("Horizontal_R", 0.0f);
    const float held = YawDeg();
    Seconds(0.8f);  // inside the rest timeout: no automatic turn
    EXPECT_NEAR(YawDeg(), held, 1e-3f);
    Seconds(2.0f);
    EXPECT_GT(YawDeg(), held + 5.0f);
}

TEST_F(VehicleCameraTest, SpeedPullsTheCameraBackUpToTwiceTheDistance) {
    EnterVehicle();
    Car().SetFloat("Default", "SpeedRollback", 1);
    Car().SetFloat("Default", "AutoReset", 0);
    struct Case { float speed; float share; };
    // The rollback is the speed's share of the configured distance, capped at 1: 0.5 gives half of
    // it and 4 gives no more than 1 does. Added to the distance itself, that makes at most twice.
    for (const Case c : {Case{0.5f, 0.5f}, Case{1.0f, 1.0f}, Case{4.0f, 1.0f}}) {
        mover->velocity = Vector3(0, 0, c.speed);
        Seconds(1);
        EXPECT_NEAR(rig.vehicle->RollbackDistance(), c.share * Car().GetFloat("Distance"), 0.02f) << c.speed;
    }
}

TEST_F(VehicleCameraTest, TheFirstSecondInAVehicleKeepsTheCameraBehindIt) {
    EnterVehicle();
    engine::VirtualInput::SetAxis("Horizontal_R", 0.5f);
    Seconds(0.9f);
    EXPECT_NEAR(YawDeg(), 0.0f, 1e-3f);
    engine::VirtualInput::SetAxis("Horizontal_R", 0.0f);
}

TEST_F(VehicleCameraTest, TheFlyCameraLooksAlongTheFlightPitch) {
    rig.manager->SetMode(Modes2::Type::Fly, true);
    // The height falls as fast as the target moves forward, so the flight path points down at
    // atan(5 / 5) = 45 degrees.
    mover->velocity = Vector3(0, -5, 5);  // diving at 45 degrees
    Seconds(0.5f);
    EXPECT_NEAR(-rig.fly->Pitch() * kDeg, 45.0f, 3.0f);
    EXPECT_TRUE(Finite(CamPos()));
}

// Uses the plain rig without a mover, so the target stays still while the camera circles.
class DeadCameraTest : public RigTest {};

TEST_F(DeadCameraTest, CirclesAtTheFixedPitchAndKeepsItsDistance) {
    rig.dead->gameObject().GetComponent<DeadConfig>()->SetBool("Default", "Collision", false);
    // Placed 8 units from the target before the switch; the mode has to keep this starting
    // distance.
    rig.camera->transform().SetPosition({0, 0, -8});
    rig.manager->SetMode(Modes2::Type::Dead, false);
    rig.manager->InTransition();
    // 0.5 rad/s: a quarter turn in pi s whatever the frame rate.
    for (float dt : {1.0f / 30.0f, 1.0f / 90.0f}) {
        SCOPED_TRACE(dt);
        const float yaw0 = rig.dead->Yaw();
        Seconds(engine::Mathf::PI, dt);
        // Yaw can wrap, so a negative difference is raised by full turns: from 170 to -100 degrees
        // gives -270, which becomes 90.
        float turned = (rig.dead->Yaw() - yaw0) * kDeg;
        while (turned < 0) turned += 360;
        EXPECT_NEAR(turned, 90.0f, 1.5f);
        EXPECT_NEAR(-rig.dead->Pitch() * kDeg, 50.0f, 1e-3f);
        EXPECT_NEAR(rig.dead->CurrentDistance(), 8.0f, 1e-3f);
    }
}

}  // namespace
