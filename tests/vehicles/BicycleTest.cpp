/*
 * Tests the bicycle: seating, pedalling on stamina, jumping, leaning into a wheelie and being
 * thrown off. The fixture supplies the player's stats, and Ridden takes a bike from the pool, lets
 * it settle and mounts the player; tests that need the controls then step past the sit-down, since
 * input has no effect until it ends. Stamina use and the throw rule are also checked without a
 * ridden bike, by calling the functions directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "character/StatsManager.h"
#include "engine/physics/BoxCollider.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/BikeController.h"
#include "vehicles/MotorcycleController.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

namespace {

// The parked bicycle of the game, ridden by the fixture's player on the player's stamina.
class BicycleTest : public vehicle_test::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        stats = std::make_unique<StatsManager>();
        stats->Init();
        stats->stamina.Setup(100, 100);
    }
    // The stats go before the world is taken down, the reverse of the order in SetUp.
    void TearDown() override {
        stats.reset();
        VehicleTest::TearDown();
    }
    // Returns null if the pool gives no object or it has no DrivableBike, so callers assert before
    // use. The 20 steps let the bike settle before the player mounts, and the two interaction
    // fields are filled by hand.
    DrivableBike* Ridden() {
        auto* go = Pool().GetFromPool(Templates::Get(content::kBicycleTemplate), {}, Quaternion::Identity());
        auto* bike = go ? go->GetComponent<DrivableBike>() : nullptr;
        if (!bike) return nullptr;
        Steps(20);
        bike->Drive(player);
        interactions->inVehicle = true;
        interactions->LastDrivableVehicle = bike;
        return bike;
    }
    // Null if the vehicle has no controller or one of another kind.
    BikeController* Controller(DrivableVehicle* v) { return dynamic_cast<BikeController*>(v->controller.Get()); }
    CharacterStat& Stamina() { return stats->stamina; }

    std::unique_ptr<StatsManager> stats;
};

// The crashed flag also stands for not yet seated: it is set right after mounting, and throttle
// and steering stay at zero until it clears.
TEST_F(BicycleTest, TheRiderNeitherPedalsNorSteersUntilSeated) {
    DrivableBike* bike = Ridden();
    ASSERT_NE(bike, nullptr);
    BikeController* c = Controller(bike);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->IsInitialized);
    throttle->Update(1);
    steering->Update(1);
    Steps(5);
    EXPECT_TRUE(c->crashed);
    EXPECT_EQ(c->MotorInput, 0);
    EXPECT_EQ(c->steerInput, 0);
    Steps(60);  // the sit-down: two frames, 0.3 s, then the seat time
    EXPECT_FALSE(c->crashed);
    EXPECT_EQ(c->MotorInput, 1);
    EXPECT_GT(c->steerInput, 0);
    EXPECT_TRUE(bike->BikeTrigger && bike->BikeTrigger->IsEnabled()) << "the trigger is on while ridden";
    bike->GetOut();
    EXPECT_FALSE(bike->BikeTrigger->IsEnabled());
}

TEST_F(BicycleTest, PedallingCostsStaminaUntilItIsDownToTheFloorThenTheBikeCoasts) {
    // A bare controller with no bike around it is enough, because ProceedStamina is called
    // directly.
    auto* c = GameObject::Create("Bike")->AddComponent<BikeController>();
    Stamina().Setup(Stamina().Max, 10.5f);
    int pedalled = 0;
    for (int i = 0; i < 60; ++i) {
        // Put back on each pass because the call zeroes it once stamina is at the floor. From
        // 10.5, 25 calls of 0.02 s take off 0.5, and the other 35 should count nothing.
        c->MotorInput = 1;
        c->ProceedStamina(0.02f);
        pedalled += c->MotorInput > 0;
    }
    EXPECT_NEAR(pedalled, 25, 1) << "half a unit at one a second, then no more";
    EXPECT_LE(Stamina().Current, BikeController::StaminaFloor);
    c->MotorInput = 1;
    c->ProceedStamina(0.02f);
    EXPECT_EQ(c->MotorInput, 0) << "still cut";
}

TEST_F(BicycleTest, AJumpNeedsTheRearWheelOnTheGroundAndCostsStamina) {
    DrivableBike* bike = Ridden();
    ASSERT_NE(bike, nullptr);
    BikeController* c = Controller(bike);
    ASSERT_NE(c, nullptr);
    Steps(60);
    ASSERT_TRUE(c->RearWheelCollider);
    ASSERT_TRUE(c->RearWheelCollider->isGrounded()) << bike->transform().Position().y;
    const float before = Stamina().Current;
    c->Jump();
    // Three steps let the upward speed show, and the tolerance below leaves room for small stamina
    // changes in that time.
    Steps(3);
    EXPECT_NEAR(Stamina().Current, before - BikeController::JumpStamina, 0.05f);
    EXPECT_GT(bike->MainRigidbody()->Velocity().y, 3);
    Steps(8);  // in the air now
    ASSERT_FALSE(c->RearWheelCollider->isGrounded());
    const float airborne = Stamina().Current;
    // Without a second jump gravity can only lower this speed, so a smaller value one step later
    // shows that the call did not push the bike up.
    const float vy = bike->MainRigidbody()->Velocity().y;
    c->Jump();
    Steps(1);
    EXPECT_NEAR(Stamina().Current, airborne, 0.05f) << "no jump from the air";
    EXPECT_LT(bike->MainRigidbody()->Velocity().y, vy);
}

TEST_F(BicycleTest, LeaningWhilePedallingPullsAWheelie) {
    DrivableBike* bike = Ridden();
    ASSERT_NE(bike, nullptr);
    BikeController* c = Controller(bike);
    ASSERT_NE(c, nullptr);
    Steps(60);
    // The lean axis is registered here and removed at the end, so it does not outlast the test.
    auto lean = VirtualInput::RegisterAxis("Lean");
    throttle->Update(1);
    lean->Update(-1);
    Steps(15);
    EXPECT_GT(bike->transform().Forward().y, 0.05f) << "the front wheel lifts";
    EXPECT_NEAR(bike->transform().Right().y, 0, 1e-3f) << "no roll while a wheel is down";
    lean->Update(0);
    VirtualInput::UnregisterVirtualAxis("Lean");
}

// The limit itself throws and 14.7 does not, and the sign of the speed does not matter. With
// neither wheel flagged even a speed of 1 throws the rider.
TEST(BicycleMath, AHardImpactThrowsTheRiderFrom14Point8) {
    struct Case { float speed; bool front, rear, thrown; } cases[] = {
        {14.8f, true, true, true}, {14.7f, true, true, false}, {14.7f, true, false, false}, {-14.8f, true, true, true}, {1, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(two_wheel::ThrowsRider(c.speed, BikeController::ThrowOffSpeed, c.front, c.rear), c.thrown);
    }
}

TEST_F(BicycleTest, TheTriggerThrowsOnSolidThingsButNotOnZonesOrTheRider) {
    DrivableBike* bike = Ridden();
    ASSERT_NE(bike, nullptr);
    BikeController* c = Controller(bike);
    ASSERT_NE(c, nullptr);
    Steps(60);
    BikeTrigger* trigger = bike->BikeTrigger.Get();
    ASSERT_NE(trigger, nullptr);
    auto* zone = GameObject::Create("SoundZone")->AddComponent<BoxCollider>(Vector3{4, 4, 4});
    zone->SetIsTrigger(true);
    trigger->OnTriggerEnter(*zone);
    // Ten steps give a throw time to show before its absence is checked.
    Steps(10);
    EXPECT_FALSE(c->crashed) << "a zone is no obstacle";
    auto* own = bike->GetComponentInChildren<BoxCollider>();
    trigger->OnTriggerEnter(*own);
    Steps(10);
    EXPECT_FALSE(c->crashed) << "its own frame is no obstacle";
    auto* post = GameObject::Create("Post")->AddComponent<BoxCollider>(Vector3{0.3f, 3, 0.3f});
    trigger->OnTriggerEnter(*post);
    Steps(1);
    EXPECT_TRUE(c->crashed) << "a post throws the rider";
}

}  // namespace
