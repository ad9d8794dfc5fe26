#include <gtest/gtest.h>

#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/MotorcycleController.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

namespace {

class MotorbikeRideTest : public vehicle_test::VehicleTest {
protected:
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

}  // namespace
