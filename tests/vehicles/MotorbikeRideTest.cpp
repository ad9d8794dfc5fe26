/*
 * Rides a pooled motorbike through the throttle and steering inputs and judges the result from the
 * physics. A helper seats the player on the bike, then each test sets an input, runs steps and
 * reads the controller or the body. An input set once stays in force over the steps that follow,
 * so a test sets it back to 0 itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/MotorcycleController.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

namespace {

class MotorbikeRideTest : public vehicle_test::VehicleTest {
protected:
    // Drive is called directly here, so inVehicle and LastDrivableVehicle are set by hand to
    // match. Null means the pool gave no object or one without a DrivableMotorcycle.
    DrivableMotorcycle* Ridden() {
        auto* go = Pool().GetFromPool(Templates::Get(content::kMotorbikeTemplate), {}, Quaternion::Identity());
        auto* bike = go ? go->GetComponent<DrivableMotorcycle>() : nullptr;
        if (!bike) return nullptr;
        Steps(20);
        bike->Drive(player);
        interactions->inVehicle = true;
        interactions->LastDrivableVehicle = bike;
        Steps(20);
        return bike;
    }
};

TEST_F(MotorbikeRideTest, ThrottleDrivesTheRearWheelAndTheBikeStaysUpright) {
    DrivableMotorcycle* bike = Ridden();
    ASSERT_NE(bike, nullptr);
    auto* c = dynamic_cast<MotorcycleController*>(bike->controller.Get());
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->IsInitialized);
    ASSERT_TRUE(c->FrontWheelCollider && c->RearWheelCollider && c->FrontWheelCollider != c->RearWheelCollider);
    throttle->Update(1);
    Steps(150);
    EXPECT_GT(c->speed, 15) << "km/h";
    EXPECT_GT(bike->transform().Up().y, 0.9f);
    EXPECT_EQ(c->FrontWheelCollider->motorTorque, 0) << "only the rear wheel drives";
    throttle->Update(0);
    steering->Update(1);
    Steps(60);
    EXPECT_GT(c->FrontWheelCollider->steerAngle, 0);
    EXPECT_TRUE(std::isfinite(bike->transform().Rotation().z));
}

// A pause (an ad, the pause card) holds the game with the throttle still open: nothing it adds
// meanwhile may land on the first step after it.
TEST_F(MotorbikeRideTest, AHeldGameAddsNoPushToTheRide) {
    DrivableMotorcycle* bike = Ridden();
    ASSERT_NE(bike, nullptr);
    auto* c = dynamic_cast<MotorcycleController*>(bike->controller.Get());
    ASSERT_NE(c, nullptr);
    throttle->Update(1);
    Steps(100);
    throttle->Update(0);
    Steps(5);
    const float before = bike->MainRigidbody()->Velocity().Magnitude();
    ASSERT_GT(before, 3.0f);
    throttle->Update(1);
    // The throttle is closed again before the first step at scale 1, so extra speed beyond the 1
    // m/s margin can only have been stored up during the hold.
    Time::SetTimeScale(0);
    Steps(120);
    Time::SetTimeScale(1);
    throttle->Update(0);
    Steps(3);
    EXPECT_LT(bike->MainRigidbody()->Velocity().Magnitude(), before + 1.0f) << "m/s after the hold, from " << before;
}

}  // namespace
