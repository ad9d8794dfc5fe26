/*
 * Boards mechs from the pool and checks how they walk, turn, aim and shut down. Movement is fed in
 * through the throttle axis and a virtual button, and the tests then compare position and yaw
 * after enough steps for the animation to play out. The firing cone is tested apart from movement
 * by asking the gun controller about directions directly. Most of the waiting is for animations,
 * so the step counts depend on clip lengths as well as on physics.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/HeavyVehicleTemplates.h"
#include "content/WeaponsSetup.h"
#include "engine/core/Resources.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Mathf.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/MechController.h"
#include "vehicles/VehicleKinds.h"
#include "weapons/MechGunController.h"

using namespace engine;
using vehicle_test::VehicleTest;

namespace {

constexpr int kStepsPerSecond = 50;

class MechTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        content::RegisterWeaponTemplates();
    }
    void TearDown() override {
        // Done here and not in the one test that registers the button, so it is removed even if
        // that test stops early.
        VirtualInput::UnregisterVirtualButton("TurnRight");
        VehicleTest::TearDown();
    }
    // Gives back a mech that is boarded and already standing, or null if the pool or the component
    // lookup yields nothing.
    DrivableMech* DrivenMech(const char* kind = content::kMechTemplate, Vector3 at = {}) {
        GameObject* go = Pool().GetFromPool(Templates::Get(kind), at, Quaternion::Identity());
        auto* mech = go ? go->GetComponent<DrivableMech>() : nullptr;
        if (!mech) return nullptr;
        Steps(20);
        mech->Drive(player);
        Steps(static_cast<int>(1.5f * kStepsPerSecond));  // stood up
        return mech;
    }
    // Euler angles wrap round, so yaws are compared with DeltaAngle and not by subtraction: from
    // 350 to 80 is a turn of 90, not 270.
    float Yaw(DrivableMech* mech) { return mech->transform().EulerAngles().y; }
};

TEST_F(MechTest, ItWalksByItsAnimationAndStandsStillWithoutInput) {
    DrivableMech* mech = DrivenMech();
    ASSERT_NE(mech, nullptr);
    ASSERT_NE(mech->controller, nullptr);
    ASSERT_TRUE(mech->AnimationController && mech->AnimationController->animator->Enabled());
    const Vector3 start = mech->transform().Position();
    Steps(kStepsPerSecond);
    EXPECT_LT((mech->transform().Position() - start).Magnitude(), 0.3f) << "no input, no motion";
    throttle->Update(1);
    Steps(3 * kStepsPerSecond);
    throttle->Update(0);
    const Vector3 walked = mech->transform().Position() - start;
    EXPECT_GT(walked.z, 5) << "forwards, by the walk clip's root motion";
    EXPECT_LT(std::abs(walked.x), 1);
    EXPECT_LT(std::abs(Mathf::DeltaAngle(0, Yaw(mech))), 3);
}

TEST_F(MechTest, OneStepTurnPerPressAndAHalfTurnOnFullBackStick) {
    DrivableMech* mech = DrivenMech();
    auto right = VirtualInput::RegisterButton("TurnRight");
    const float yaw = Yaw(mech);
    VirtualInput::SetButtonDown("TurnRight");
    Steps(3 * kStepsPerSecond);  // held: still one turn
    // The sign is dropped, so this checks how far the mech turned and not which way.
    EXPECT_NEAR(std::abs(Mathf::DeltaAngle(yaw, Yaw(mech))), 90, 6);
    VirtualInput::SetButtonUp("TurnRight");
    // The release has to last a few steps to be noticed, or the next press would count as the same
    // one held on.
    Steps(10);
    VirtualInput::SetButtonDown("TurnRight");
    Steps(2 * kStepsPerSecond);
    VirtualInput::SetButtonUp("TurnRight");
    Steps(kStepsPerSecond);
    EXPECT_NEAR(std::abs(Mathf::DeltaAngle(yaw, Yaw(mech))), 180, 8) << "a second press, a second turn";

    const float before = Yaw(mech);
    throttle->Update(-1);
    // The stick is back for only 0.1 s; once started, the half turn must finish on its own with
    // the stick released.
    Steps(5);
    throttle->Update(0);
    Steps(3 * kStepsPerSecond);
    EXPECT_NEAR(std::abs(Mathf::DeltaAngle(before, Yaw(mech))), 180, 8) << "turned about";
}

TEST_F(MechTest, TheSpiderOnlyWalksBackwards) {
    DrivableMech* spider = DrivenMech(content::kSpiderMechTemplate);
    ASSERT_NE(spider, nullptr);
    ASSERT_TRUE(spider->AnimationController->isSpider);
    const float yaw = Yaw(spider);
    const Vector3 start = spider->transform().Position();
    throttle->Update(-1);
    Steps(2 * kStepsPerSecond);
    throttle->Update(0);
    // The same back stick that turns the other mech about must leave the spider's heading alone
    // and move it along negative z.
    EXPECT_LT(std::abs(Mathf::DeltaAngle(yaw, Yaw(spider))), 5);
    EXPECT_LT(spider->transform().Position().z, start.z - 1);
}

// The lasers keep to a cone round the body's forward axis, not behind it.
TEST_F(MechTest, LasersFireOnlyInsideTheForwardCone) {
    DrivableMech* mech = DrivenMech();
    auto* guns = dynamic_cast<MechGunController*>(mech->GunController());
    ASSERT_NE(guns, nullptr);
    EXPECT_NE(guns->rangedWeapon1, nullptr);
    EXPECT_NE(guns->rangedWeapon2, nullptr);
    EXPECT_NE(guns->rangeWeaponProjectile, nullptr);
    const Vector3 f = mech->transform().Forward();
    const Vector3 r = mech->transform().Right();
    // Turns the forward axis towards the right by the given degrees, negative to the left. The
    // cases put the edge of the cone between 24 and 30 degrees.
    auto at = [&](float degrees) {
        const float a = degrees * Mathf::Deg2Rad;
        return f * std::cos(a) + r * std::sin(a);
    };
    struct Case {
        Vector3 direction;
        bool permitted;
    } cases[] = {
        {at(0), true}, {at(20), true}, {at(-24), true}, {at(30), false}, {at(-60), false}, {at(180), false}, {at(160), false},
        {at(10) + Vector3(0, -0.3f, 0), true},  // a little down, still ahead
    };
    guns->LimitedShotDirections = true;
    for (const Case& k : cases) EXPECT_EQ(guns->DirectionPermittedForShooting(k.direction), k.permitted) << k.direction.x << " " << k.direction.z;
    // With the limit switched off even straight backwards is permitted, so the refusals above come
    // from the cone alone.
    guns->LimitedShotDirections = false;
    EXPECT_TRUE(guns->DirectionPermittedForShooting(at(180)));
}

TEST_F(MechTest, LeavingSitsItDownAndSwitchesTheAnimatorOffLater) {
    DrivableMech* mech = DrivenMech();
    // Fetched before GetOut, since the test follows the animator after the controller is gone.
    Animator* animator = mech->AnimationController->animator.Get();
    mech->GetOut();
    Steps(5);
    EXPECT_EQ(mech->controller, nullptr) << "no exit animation: the controller goes back at once";
    EXPECT_EQ(mech->GunController(), nullptr);
    // The animator must outlast the controller for a while, or the mech would freeze upright
    // before it has sat down.
    EXPECT_TRUE(animator->Enabled());
    Steps(3 * kStepsPerSecond);
    EXPECT_FALSE(animator->Enabled());
    mech->Drive(player);
    Steps(5);
    EXPECT_TRUE(animator->Enabled()) << "standing up again";
}

}  // namespace
