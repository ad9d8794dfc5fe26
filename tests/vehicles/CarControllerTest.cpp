#include <gtest/gtest.h>

#include <cmath>

#include "tests/vehicles/VehicleFixture.h"

using namespace engine;
using vehicle_test::VehicleTest;

namespace {

class CarControllerTest : public VehicleTest {};

TEST_F(CarControllerTest, SteeringRampsAtTwoPerSecondAndSnapsBackOnRelease) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    steering->Update(1);
    Steps(10);  // 0.2 s
    EXPECT_NEAR(c->axis, 0.4f, 0.03f);
    Frames(1, 0.02f);
    EXPECT_NEAR(car->GetSteeringWheels()->Wheels[0]->steerAngle, c->axis * 30, 1e-3f);
    steering->Update(0);
    Steps(1);
    EXPECT_EQ(c->axis, 0);
}

TEST_F(CarControllerTest, GearsShiftUpAtTheirSpeedsAtMostOnceATimeOutAndDropOnReverse) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    ASSERT_NEAR(c->speedToNextGear, 0.14f * car->MaxSpeed, 1e-3f);
    throttle->Update(1);
    int gear = c->currGear;
    float lastShift = -10;
    float t = 0;
    for (int i = 0; i < 700; ++i) {
        Steps(1);
        t += 0.02f;
        if (c->currGear == gear) continue;
        if (c->currGear > gear) {
            // Gear g is left only once the speed is past g x speedToNextGear.
            EXPECT_GT(c->speed, c->speedToNextGear * static_cast<float>(std::max(gear, 1)) - 1.0f) << gear;
            EXPECT_EQ(c->currGear, gear + 1);
        }
        EXPECT_GE(t - lastShift, c->shiftGearTimeOut - 0.021f);
        lastShift = t;
        gear = c->currGear;
    }
    EXPECT_GE(gear, 4);
    EXPECT_LE(gear, 6);
    EXPECT_FALSE(std::isnan(c->gearEffect));
    // Reverse: backwards throttle brakes, then the car rolls back and the box drops to gear 0.
    throttle->Update(-1);
    Steps(1);
    EXPECT_TRUE(c->isBraking);
    for (const auto& w : c->GetWheels()) EXPECT_EQ(w->brakeTorque, 800000);
    Steps(600);
    EXPECT_LT(c->speed, 0);
    EXPECT_EQ(c->currGear, 0);
}

TEST_F(CarControllerTest, ThrottleAgainstTheMotionBrakesAndLightsTheTaillights) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    throttle->Update(1);
    Steps(100);
    throttle->Update(-1);
    Steps(2);
    ASSERT_TRUE(c->isBraking);
    auto* specific = dynamic_cast<CarSpecific*>(c->vehicleSpecific.Get());
    ASSERT_NE(specific, nullptr);
    for (const auto& light : specific->Taillights) EXPECT_TRUE(light->ActiveSelf());
    throttle->Update(0);
    Steps(2);
    EXPECT_FALSE(c->isBraking);
    for (const auto& light : specific->Taillights) EXPECT_FALSE(light->ActiveSelf());
}

TEST_F(CarControllerTest, TheTopSpeedHoldsUnderFullThrottle) {
    GameObject* t = Templates::Get(content::kSedanTemplate);
    t->GetComponent<DrivableCar>()->MaxSpeed = 40;
    DrivableCar* car = DrivenCar();
    throttle->Update(1);
    Steps(600);
    EXPECT_NEAR(car->Speed(), 40, 6);
}

struct GearboxCase {
    float maxSpeed;
    int gears;
};

class DegenerateGearboxTest : public VehicleTest, public testing::WithParamInterface<GearboxCase> {};

TEST_P(DegenerateGearboxTest, NoTopSpeedOrNoGearsMeansNoDriveAndNoNaN) {
    const GearboxCase k = GetParam();
    Templates::Get(content::kSedanTemplate)->GetComponent<DrivableCar>()->MaxSpeed = k.maxSpeed;
    Templates::Get(content::kCarControllerTemplate)->GetComponent<CarController>()->GearsCount = k.gears;
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    throttle->Update(1);
    Steps(200);
    EXPECT_EQ(c->currGear, 0);
    EXPECT_FALSE(std::isnan(c->gearEffect) || std::isnan(c->speedToNextGear) || std::isnan(car->transform().Position().z));
    if (k.maxSpeed == 0) EXPECT_LT(std::abs(car->Speed()), 1.0f);
    else EXPECT_GT(car->Speed(), 20.0f);  // a box without gears still drives
}

INSTANTIATE_TEST_SUITE_P(Cases, DegenerateGearboxTest,
                         testing::Values(GearboxCase{0, 6}, GearboxCase{100, 0}, GearboxCase{100, 1}));

TEST_F(CarControllerTest, WithTheWheelsInTheAirThereIsNoDriveForce) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    car->MainRigidbody()->SetUseGravity(false);
    car->transform().SetPosition(car->transform().Position() + Vector3(0, 5, 0));
    car->MainRigidbody()->SetVelocity(Vector3::Zero());
    Steps(2);
    ASSERT_FALSE(c->OnGround());
    throttle->Update(1);
    Steps(50);
    EXPECT_LT(std::abs(car->Speed()), 1.0f);
}

TEST_F(CarControllerTest, FlightClimbsToItsHeightAndSlowsTwoPercentAStepWithoutThrottle) {
    DrivableCar* car = DrivenCar();
    car->isPlayerCar = true;
    car->ToggleFlightMode();
    throttle->Update(1);
    Steps(300);
    // Under throttle the velocity is set along the heading each step, so the climb is slow.
    EXPECT_GT(car->transform().Position().y, 10);
    const float v0 = car->MainRigidbody()->Velocity().z;
    ASSERT_GT(v0, 30);
    throttle->Update(0);
    Steps(1);
    EXPECT_NEAR(car->MainRigidbody()->Velocity().z / v0, 0.98f, 0.01f);
    Steps(500);
    EXPECT_NEAR(car->transform().Position().y, Controller(car)->targetFlightHeight, 3);
    EXPECT_NEAR(car->transform().Up().y, 1, 0.01f);  // level without steering
}

}  // namespace
