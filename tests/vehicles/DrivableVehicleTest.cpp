/*
 * Tests the life of a drivable vehicle: parked, driven, left, handed back to the pool and taken
 * again, along with doors, crash damage, colour and flight mode. Drive gives the car a controller
 * and GetOut hands it back, either at once or, with a door animator, after the exit animation;
 * until then the release is pending and Drive is refused. Pooled bodies are reused, so several
 * checks ask that nothing of the last use is left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/anim/Animator.h"
#include "missions/GameEventManager.h"
#include "tests/vehicles/VehicleFixture.h"

using namespace engine;
using vehicle_test::VehicleTest;

namespace {

class DrivableVehicleTest : public VehicleTest {};

// Takes each template through one round: parked, the car rests on the substrate with the wheels
// off; driven, it stands on the wheels with the simple model hidden; after leaving, the substrate
// and the simple model are back.
TEST_F(DrivableVehicleTest, EveryCarTemplateParksOnItsSubstrateAndDrivesOnItsWheels) {
    for (const std::string& name : content::CarTemplateNames()) {
        DrivableCar* car = TakeCar(name);
        ASSERT_NE(car, nullptr) << name;
        // One second to settle, after which the car should be nearly still.
        Steps(50);
        EXPECT_FALSE(car->Wheels->ActiveSelf()) << name;
        EXPECT_TRUE(car->VehicleSubstrateColider->ActiveSelf()) << name;
        EXPECT_LT(car->MainRigidbody()->Velocity().Magnitude(), 0.1f) << name;
        car->Drive(player);
        ASSERT_NE(Controller(car), nullptr) << name;
        EXPECT_TRUE(car->Wheels->ActiveSelf()) << name;
        EXPECT_FALSE(car->SimpleModel->ActiveSelf()) << name;
        EXPECT_EQ(car->CurrentDriver.Get(), player) << name;
        throttle->Update(1);
        Steps(150);
        EXPECT_GT(car->Speed(), 20) << name;
        EXPECT_TRUE(car->OnGround) << name;
        throttle->Update(0);
        car->GetOut();
        // No door animator on these specifics: the controller goes back at once.
        EXPECT_EQ(car->controller.Get(), nullptr) << name;
        EXPECT_FALSE(car->IsReleasePending()) << name;
        EXPECT_TRUE(car->VehicleSubstrateColider->ActiveSelf()) << name;
        EXPECT_TRUE(car->SimpleModel->ActiveSelf()) << name;
        // Handed back so that the place is free for the next car, which is taken without a
        // position of its own.
        EXPECT_TRUE(Pool().ReturnToPool(&car->gameObject()));
    }
}

// Traffic hands its cars back to the pool while they drive: whoever parks the car next (a parking
// place, a reward zone, the garage) must get it standing still, not driving off.
TEST_F(DrivableVehicleTest, ACarHandedBackWhileDrivingIsParkedAtRest) {
    DrivableCar* car = TakeCar(content::kSportsCarTemplate);
    Steps(20);
    DriveLikeTraffic(*car, 10);
    ASSERT_GT(car->MainRigidbody()->Velocity().Magnitude(), 2.0f) << "the fixture's car should be driving";
    ASSERT_TRUE(Pool().ReturnToPool(&car->gameObject()));

    const Vector3 parked{40, 0.25f, -30};
    DrivableCar* again = TakeCar(content::kSportsCarTemplate, parked);
    // The pool must give out the same body, or the test would say nothing about what driving
    // leaves behind.
    ASSERT_EQ(again, car);
    again->ParkAtRest();
    EXPECT_TRUE(again->VehicleSubstrateColider->ActiveSelf());
    EXPECT_FALSE(again->Wheels->ActiveSelf());
    // The wheels are switched off by now, so inactive children are searched too.
    for (WheelCollider* w : again->GetComponentsInChildren<WheelCollider>(true))
        EXPECT_EQ(std::make_tuple(w->motorTorque, w->steerAngle), std::make_tuple(0.0f, 0.0f));
    Steps(150);
    // Height is left out of the check below, because the car is placed 0.25 up and may settle.
    const Vector3 moved = again->transform().Position() - parked;
    EXPECT_LT(Vector3(moved.x, 0, moved.z).Magnitude(), 0.2f) << "it stays where it was parked";
    EXPECT_LT(again->MainRigidbody()->Velocity().Magnitude(), 0.1f);
    // Driven again, it still goes.
    again->Drive(player);
    throttle->Update(1);
    Steps(100);
    EXPECT_GT(again->Speed(), 10);
}

// Records both events in order with the vehicle's name, so one comparison checks order, count and
// vehicle.
struct VehicleEventLog : IEvent {
    std::vector<std::string> log;
    void GetIntoVehicleEvent(DrivableVehicle* v) override { log.push_back("in:" + v->gameObject().Name()); }
    void GetOutVehicleEvent(DrivableVehicle* v) override { log.push_back("out:" + v->gameObject().Name()); }
};

TEST_F(DrivableVehicleTest, TheQuestHubHearsGettingInAndOutOnce) {
    auto* hub = GameObject::Create("Hub")->AddComponent<GameEventManager>();
    auto events = std::make_shared<VehicleEventLog>();
    // Set before the first Drive, so that the log holds the whole ride.
    hub->Event = events;
    DrivableCar* car = TakeCar();
    car->gameObject().SetName("Car");
    car->Drive(player);
    car->Drive(player);  // refused: no second report
    car->GetOut();
    EXPECT_EQ(events->log, (std::vector<std::string>{"in:Car", "out:Car"}));
}

TEST_F(DrivableVehicleTest, DriveIsRefusedTwiceAndWithoutAControllerTemplate) {
    DrivableCar* car = TakeCar();
    car->Drive(player);
    VehicleController* first = car->controller.Get();
    car->Drive(player);
    // The same controller is still there, so the second call neither replaced nor dropped it.
    EXPECT_EQ(car->controller.Get(), first);
    car->GetOut();
    // With no template there is nothing to make a controller from, so Drive leaves the car without
    // one.
    car->VehicleControllerPrefab = nullptr;
    car->Drive(player);
    EXPECT_EQ(car->controller.Get(), nullptr);
}

// A specific with a door animator keeps the controller for the exit animation.
class DoorAnimatedTest : public VehicleTest {
protected:
    // Puts an animator and a 3 s exit time on a new specific and gives it to the car before Drive
    // is called, so the ride already uses it.
    DrivableCar* AnimatedCar() {
        DrivableCar* car = TakeCar();
        GameObject* specific = Templates::Create("AnimatedSpecific");
        auto* s = specific->AddComponent<CarSpecific>();
        s->CarAnimator = specific->AddComponent<Animator>();
        s->GetOutAnimationTime = 3;
        car->VehicleSpecificPrefab = s;
        Steps(10);
        car->Drive(player);
        Steps(10);
        return car;
    }
};

TEST_F(DoorAnimatedTest, LeavingReturnsTheControllerAfterTheDoorAndDriveWaitsForIt) {
    DrivableCar* car = AnimatedCar();
    // Kept separately, because the car drops its own reference while the controller is still out.
    Ref<VehicleController> c = car->controller;
    car->GetOut();
    EXPECT_TRUE(car->IsReleasePending());
    // An object that is out of the pool still has a prefab to report; null means it has gone back.
    EXPECT_EQ(Pool().PrefabOf(&c->gameObject()), car->VehicleControllerPrefab.Get());  // still out
    // A new driver cannot take a car whose controller is still being handed back.
    car->Drive(player);
    EXPECT_EQ(car->controller.Get(), nullptr);
    // 160 frames of 0.02 s are 3.2 s, just past the 3 s exit time.
    Frames(160, 0.02f);
    EXPECT_FALSE(car->IsReleasePending());
    EXPECT_EQ(Pool().PrefabOf(&c->gameObject()), nullptr);  // back in the pool
    car->Drive(player);
    EXPECT_NE(car->controller.Get(), nullptr);
}

TEST_F(DoorAnimatedTest, ReturningTheBodyFinishesAPendingReleaseAtOnce) {
    DrivableCar* car = AnimatedCar();
    Ref<VehicleController> c = car->controller;
    car->GetOut();
    ASSERT_TRUE(car->IsReleasePending());
    // Returning the body does not wait for the animation: the controller goes back within the same
    // call.
    EXPECT_TRUE(Pool().ReturnToPool(&car->gameObject()));
    EXPECT_FALSE(car->IsReleasePending());
    EXPECT_EQ(Pool().PrefabOf(&c->gameObject()), nullptr);
    // The recycled body comes out clean and the delayed callback never touches it.
    DrivableCar* again = TakeCar();
    ASSERT_EQ(again, car);
    // Four seconds, well past the end of the 3 s exit, so a callback left over from the first use
    // would show here.
    Frames(200, 0.02f);
    EXPECT_EQ(again->controller.Get(), nullptr);
    EXPECT_FALSE(again->IsReleasePending());
    again->Drive(player);
    EXPECT_NE(again->controller.Get(), nullptr);
}

TEST_F(DrivableVehicleTest, ACrashIntoAWallHurtsByTheImpactSpeedAndNeverHeals) {
    // Damage is checked as a range, since the exact impact varies. For a speed of 5 both bounds
    // are 0, so health must not change in either direction.
    struct Case {
        float speed;  // m/s into the wall
        float minDamage, maxDamage;
    };
    const Case cases[] = {
        {5, 0, 0},        // below SpeedForImpact: a sound, no damage
        {15, 110, 160},   // about speed x DamagePerSpeed
        {25, 190, 260},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets its own lane 30 units further on, clear of the walls and cars left by the
        // earlier ones.
        const Vector3 at{i * 30.0f, 0, 0};
        auto* wall = GameObject::Create("Wall");
        wall->SetLayer(LayerMask::NameToLayer("SimpleStaticObject"));
        wall->transform().SetPosition(at + Vector3(0, 2, 12));
        wall->AddComponent<BoxCollider>(Vector3{10, 4, 1});
        DrivableCar* car = DrivenCar(content::kSedanTemplate, at);
        VehicleStatus* status = car->GetVehicleStatus();
        const float before = status->Health.Current;
        // The speed is set directly, so the run-up does not depend on how the engine accelerates.
        car->MainRigidbody()->SetVelocity({0, 0, c.speed});
        Steps(60);
        const float lost = before - status->Health.Current;
        EXPECT_GE(lost, c.minDamage) << c.speed;
        EXPECT_LE(lost, c.maxDamage) << c.speed;
        EXPECT_LE(status->Health.Current, before) << c.speed;
        car->GetOut();
        ++i;
    }
}

// Only the first car is set moving, 8 units behind the second, yet both must lose health, and by
// about the same amount.
TEST_F(DrivableVehicleTest, TwoCarsCollidingHurtEachOtherNotThemselves) {
    DrivableCar* a = TakeCar(content::kSedanTemplate, {0, 0, 0});
    DrivableCar* b = TakeCar(content::kSedanTemplate, {0, 0, 8});
    Steps(30);
    a->MainRigidbody()->SetVelocity({0, 0, 15});
    Steps(40);
    EXPECT_LT(a->GetVehicleStatus()->Health.Current, a->GetVehicleStatus()->Health.Max);
    EXPECT_LT(b->GetVehicleStatus()->Health.Current, b->GetVehicleStatus()->Health.Max);
    // Each took the other's report: roughly the same closing speed both ways.
    EXPECT_NEAR(a->GetVehicleStatus()->Health.Current, b->GetVehicleStatus()->Health.Current, 60);
}

TEST_F(DrivableVehicleTest, AnEmptyColourListSkipsTheTint) {
    GameObject* t = Templates::Get(content::kSedanTemplate);
    // The colours are emptied on the template before the car is taken, so the car has no colour to
    // pick and its renderer gets no property block.
    t->GetComponent<DrivableCar>()->m_Colors.clear();
    DrivableCar* car = TakeCar();
    EXPECT_FALSE(car->GetVehicleColor().has_value());
    EXPECT_FALSE(car->m_Renderers[0]->HasPropertyBlock());
}

TEST_F(DrivableVehicleTest, ExitPositionsFollowTheDoorPointsAndFastCarsCannotBeEntered) {
    DrivableCar* car = TakeCar();
    // True picks the second door point and false the first.
    EXPECT_EQ(car->GetExitPosition(true), car->VehiclePoints.EnterFromPositions[1]->Position());
    EXPECT_EQ(car->GetExitPosition(false), car->VehiclePoints.EnterFromPositions[0]->Position());
    EXPECT_TRUE(car->IsAbleToEnter());
    // A speed of 21 is refused while standing still is not, so the limit lies somewhere in
    // between.
    car->MainRigidbody()->SetVelocity({0, 0, 21});
    EXPECT_FALSE(car->IsAbleToEnter());
    car->MainRigidbody()->SetVelocity({0, 0, 0});
    car->OpenVehicleDoor(VehicleDoor::LeftDoor, true);
    EXPECT_FALSE(car->IsAbleToEnter());  // the door is opening
    VehicleSpecific* first = car->DoorSpecific();
    car->OpenVehicleDoor(VehicleDoor::RightDoor, true);
    // The second door opens on the same specific, so another one is not taken for it.
    EXPECT_EQ(car->DoorSpecific(), first);
    // These 1.6 s are enough to allow entry again; at 3.2 s the door time is over, the door
    // specific is gone and the simple model is shown.
    Frames(80, 0.02f);  // half of the 3 s door time
    EXPECT_TRUE(car->IsAbleToEnter());
    Frames(80, 0.02f);
    EXPECT_EQ(car->DoorSpecific(), nullptr);
    EXPECT_TRUE(car->SimpleModel->ActiveSelf());
}

TEST_F(DrivableVehicleTest, FlightModeTogglesOnlyForThePlayersCarAndBackAgain) {
    DrivableCar* car = TakeCar();
    // This first toggle comes before the car is marked as the player's, so it must change nothing.
    car->ToggleFlightMode();
    EXPECT_FALSE(car->isFlying);
    car->isPlayerCar = true;
    car->ToggleFlightMode();
    EXPECT_TRUE(car->isFlying);
    EXPECT_FALSE(car->MainRigidbody()->UseGravity());
    // Flying swaps gravity for a strong angular drag of 20, and leaving flight brings back gravity
    // and a drag of 0.05.
    EXPECT_FLOAT_EQ(car->MainRigidbody()->AngularDrag(), 20);
    car->ToggleFlightMode();
    EXPECT_TRUE(car->MainRigidbody()->UseGravity());
    EXPECT_FLOAT_EQ(car->MainRigidbody()->AngularDrag(), 0.05f);
}

}  // namespace
