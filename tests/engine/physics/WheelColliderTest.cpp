#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

constexpr float kMass = 1500;
constexpr float kRadius = 0.35f;
constexpr float kWheelbase = 2.6f;

struct Car {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right
};

class WheelColliderTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Ground();
    }

    // A 1.8 x 0.5 x 4.2 box of 1500 kg on four wheels whose suspension tops sit 0.2 below the box
    // centre, the box 0.35 above the ground at rest.
    Car MakeCar(const Vector3& pos) {
        Car car;
        car.root = GameObject::Create("Car");
        car.root->transform().SetPosition(pos);
        car.root->AddComponent<BoxCollider>(Vector3{1.8f, 0.5f, 4.2f});
        car.body = car.root->AddComponent<Rigidbody>();
        car.body->SetMass(kMass);
        car.body->SetCenterOfMass({0, -0.2f, 0});
        const Vector3 places[4] = {{-0.8f, -0.2f, kWheelbase / 2}, {0.8f, -0.2f, kWheelbase / 2},
                                   {-0.8f, -0.2f, -kWheelbase / 2}, {0.8f, -0.2f, -kWheelbase / 2}};
        for (int i = 0; i < 4; ++i) {
            auto* go = GameObject::Create("Wheel" + std::to_string(i));
            go->transform().SetParent(&car.root->transform(), false);
            go->transform().SetLocalPosition(places[i]);
            car.wheels[i] = go->AddComponent<WheelCollider>();
            car.wheels[i]->radius = kRadius;
        }
        return car;
    }
    float Speed(const Car& car) const { return Vector3::Dot(car.body->Velocity(), car.root->transform().Forward()); }
    void Motor(Car& car, float torque) {
        for (auto* w : car.wheels) w->motorTorque = torque;
    }
    void Brake(Car& car, float torque) {
        for (auto* w : car.wheels) w->brakeTorque = torque;
    }
};

TEST_F(WheelColliderTest, ACarSettlesOnItsSuspensionAndTheWheelsReportTheGround) {
    Car car = MakeCar({0, 1.2f, 0});
    Steps(150);
    for (auto* w : car.wheels) {
        ASSERT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.point.y, 0, 0.01f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
        // The four wheels carry the car's weight between them.
        EXPECT_NEAR(hit.force, kMass * 9.81f / 4, kMass * 9.81f / 4 * 0.1f);
        EXPECT_EQ(hit.collider->gameObject().Name(), "Ground");
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, kRadius, 0.01f);  // the wheel touches the ground
    }
    EXPECT_LT(car.body->Velocity().Magnitude(), 0.05f);
    // Spring 35000 on a quarter car: about 0.1 of the 0.3 travel is taken.
    const float y = car.root->transform().Position().y;
    EXPECT_GT(y, 0.2f + kRadius);
    EXPECT_LT(y, 0.2f + kRadius + 0.3f);
}

TEST_F(WheelColliderTest, OnAKilometreWideGroundTheWheelsAreAsPreciseAsOnASmallOne) {
    // A wide box under a distant car: the ground rays must not lose the contact (a lost
    // centimetre is a jolt of the suspension every step).
    auto* wide = GameObject::Create("WideGround");
    wide->transform().SetPosition({1000, -0.5f, 0});
    wide->AddComponent<BoxCollider>(Vector3{1200, 1, 1200});
    Car near = MakeCar({0, 0.6f, 0});
    Car far = MakeCar({1300, 0.6f, 300});
    Steps(150);
    EXPECT_NEAR(far.root->transform().Position().y, near.root->transform().Position().y, 0.005f);
    Motor(near, 300);
    Motor(far, 300);
    Steps(100);
    EXPECT_NEAR(Speed(far), Speed(near), Speed(near) * 0.1f);
}

TEST_F(WheelColliderTest, MotorTorqueAcceleratesTheCarAndSpinsTheWheelsAtGroundSpeed) {
    struct Case {
        float torque;  // per wheel
    };
    for (Case c : {Case{300}, Case{800}}) {
        Car car = MakeCar({0, 0.6f, 0});
        Steps(60);
        Motor(car, c.torque);
        Steps(100);  // two seconds
        const float expected = 4 * c.torque / kRadius / kMass * 2.0f;
        EXPECT_NEAR(Speed(car), expected, expected * 0.1f) << c.torque;
        // Rolling without slip: surface speed equals the ground speed.
        const float surface = car.wheels[2]->rpm() / 60.0f * 2 * 3.14159265f * kRadius;
        EXPECT_NEAR(surface, Speed(car), 0.2f) << c.torque;
        DestroyImmediate(car.root);
    }
}

TEST_F(WheelColliderTest, TorqueBeyondTheGripSpinsTheWheelsFasterThanTheGround) {
    Car car = MakeCar({0, 0.6f, 0});
    Steps(60);
    Motor(car, 20000);
    Steps(25);
    const float surface = car.wheels[0]->rpm() / 60.0f * 2 * 3.14159265f * kRadius;
    EXPECT_GT(surface, Speed(car) * 1.5f);
    // Acceleration is held to about the grip (g x the curve's value).
    EXPECT_LT(Speed(car), 9.81f * 1.0f * 0.5f * 1.1f);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.2f);
}

TEST_F(WheelColliderTest, BrakingFromFiftyKilometresAnHourStopsWithinTheGripDistance) {
    struct Case {
        float brakeTorque;
        float minDistance, maxDistance;  // v^2 / (2 g mu) for mu 1.0 (rolling) and 0.75 (locked)
    };
    const float v0 = 50 / 3.6f;
    const Case cases[] = {
        {1500, 9.0f, 14.0f},     // near the grip limit: the wheels keep rolling
        {800000, 11.5f, 15.0f},  // locked: sliding grip
    };
    for (const Case& c : cases) {
        Car car = MakeCar({0, 0.6f, 0});
        Steps(60);
        car.body->SetVelocity(car.root->transform().Forward() * v0);
        const float z0 = car.root->transform().Position().z;
        Brake(car, c.brakeTorque);
        int steps = 0;
        Steps(1);
        while (Speed(car) > 0.05f && steps < 500) {
            Steps(1);
            ++steps;
        }
        const float distance = car.root->transform().Position().z - z0;
        EXPECT_GT(distance, c.minDistance) << c.brakeTorque;
        EXPECT_LT(distance, c.maxDistance) << c.brakeTorque;
        EXPECT_NEAR(car.root->transform().Position().x, 0, 0.2f) << c.brakeTorque;  // straight
        DestroyImmediate(car.root);
    }
}

TEST_F(WheelColliderTest, SteeredFrontWheelsTurnOnTheBicycleRadius) {
    const float steer = 20;
    Car car = MakeCar({0, 0.6f, 0});
    Steps(60);
    car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = steer;
    car.body->SetVelocity(car.root->transform().Forward() * 4.0f);
    Motor(car, 60);  // holds the speed against the cornering drag
    Steps(100);
    const float yawRate = car.body->AngularVelocity().y;  // radians per second, right turn positive
    ASSERT_GT(yawRate, 0.1f);
    const float radius = Speed(car) / yawRate;
    const float expected = kWheelbase / std::tan(steer * 3.14159265f / 180);
    EXPECT_NEAR(radius, expected, expected * 0.2f);
}

TEST_F(WheelColliderTest, ACarOnItsRoofHasNoGroundedWheelsAndStaysFinite) {
    Car car = MakeCar({0, 1.0f, 0});
    car.root->transform().SetRotation(Quaternion::AngleAxis(180, Vector3::Forward()));
    Motor(car, 500);
    Steps(150);
    for (auto* w : car.wheels) EXPECT_FALSE(w->isGrounded());
    const Vector3 p = car.root->transform().Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(p.y, 0.4f);  // lies on its roof
    EXPECT_GT(car.wheels[0]->rpm(), 0);  // a free wheel keeps spinning
}

TEST_F(WheelColliderTest, ASharpTurnAtSpeedRollsACarOverOnlyWhenItsCentreOfMassIsHigh) {
    // Tipping needs a lateral grip above g x half track / height of the centre of mass: about
    // 1.45 g for the low centre (more than the tyres give), about 0.5 g for the high one.
    struct Case {
        float centreOfMassY;
        bool rollsOver;
    };
    for (Case c : {Case{-0.2f, false}, Case{0.8f, true}}) {
        Car car = MakeCar({0, 0.6f, 0});
        car.body->SetCenterOfMass({0, c.centreOfMassY, 0});
        Steps(60);
        car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = 30;
        car.body->SetVelocity(car.root->transform().Forward() * 15.0f);
        Steps(150);
        EXPECT_EQ(car.root->transform().Up().y < 0.5f, c.rollsOver) << c.centreOfMassY;
        const Vector3 p = car.root->transform().Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        DestroyImmediate(car.root);
    }
}

TEST_F(WheelColliderTest, ARadiusChangedAtRunTimeLiftsTheBody) {
    Car car = MakeCar({0, 0.6f, 0});
    Steps(100);
    const float before = car.root->transform().Position().y;
    for (auto* w : car.wheels) w->radius = 0.5f;
    for (auto* w : car.wheels) w->motorTorque = 1;  // wakes the body
    Steps(100);
    EXPECT_NEAR(car.root->transform().Position().y - before, 0.15f, 0.02f);
}

TEST_F(WheelColliderTest, TheRayIgnoresTriggersAndSwitchedOffWheelsDoNothing) {
    TriggerBox({0, 0.3f, 0}, {10, 0.2f, 10});
    Car car = MakeCar({0, 0.6f, 0});
    Steps(100);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Ground");
    for (auto* w : car.wheels) w->SetEnabled(false);
    Steps(100);
    EXPECT_FALSE(car.wheels[0]->isGrounded());
    EXPECT_NEAR(car.root->transform().Position().y, 0.25f, 0.02f);  // the box lies on the ground
}

TEST_F(WheelColliderTest, FrictionCurveRisesToTheExtremumAndFallsToTheAsymptote) {
    WheelFrictionCurve c{0.2f, 1.0f, 0.8f, 0.6f, 2.0f};
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.1f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(-0.2f), 2.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.6f);
    EXPECT_FLOAT_EQ(c.Evaluate(5), 1.2f);
}

TEST_F(WheelColliderTest, TheInertiaTensorAndItsRotationShapeTheAngularResponse) {
    struct Case {
        Quaternion rotation;
        float expectedRate;  // after one step of torque 10 about world y
    };
    const Case cases[] = {
        {Quaternion::Identity(), 10.0f / 10 * 0.02f},                         // y moment 10
        {Quaternion::AngleAxis(90, Vector3::Forward()), 10.0f / 1 * 0.02f},  // x moment now on y
    };
    for (const Case& c : cases) {
        auto* go = Box({0, 10, 0});
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        rb->SetInertiaTensor({1, 10, 1});
        rb->SetInertiaTensorRotation(c.rotation);
        Steps(1);
        rb->AddTorque({0, 10, 0});
        Steps(1);
        EXPECT_NEAR(rb->AngularVelocity().y, c.expectedRate, c.expectedRate * 0.02f);
        EXPECT_EQ(rb->InertiaTensor(), Vector3(1, 10, 1));
        DestroyImmediate(go);
    }
}

}  // namespace
