/*
 * Follows a car's health through smoke, fire, death and wreck, and back to a whole car. Hits,
 * repairs and Die go to the car's VehicleStatus, and the effects are read from the status, the
 * controller, the driver and the pool. Tests that need a driver use DrivenCar, which settles the
 * car before seating the player. Fire and wreck run on time, so the frame counts are chosen to
 * land between or past their deadlines.
 */
#include <gtest/gtest.h>

#include "camera/CameraCollision.h"
#include "tests/vehicles/VehicleFixture.h"

using namespace engine;
using vehicle_test::VehicleTest;
using Smoke = VehicleStatus::SmokeState;

namespace {

class VehicleStatusTest : public VehicleTest {
protected:
    void SetShare(VehicleStatus* s, float share) {
        // Writes the health directly and refreshes the smoke by hand, so a share can be set
        // without a hit or a frame.
        s->Health.Current = s->Health.Max * share;
        s->UpdateSmokeState();
    }
};

TEST_F(VehicleStatusTest, SmokeFollowsTheRoundedHealthShare) {
    struct Case {
        float share;
        Smoke state;
    };
    // The thresholds work on a rounded share: 0.51 already counts as Medium like 0.5, while 0.56
    // is still Low. At 0.75 there is no smoke yet, and 0.25 is already Critical.
    const Case cases[] = {
        {1.0f, Smoke::None}, {0.75f, Smoke::None}, {0.74f, Smoke::Low}, {0.56f, Smoke::Low}, {0.51f, Smoke::Medium}, {0.5f, Smoke::Medium},
        {0.45f, Smoke::Medium}, {0.25f, Smoke::Critical}, {0.05f, Smoke::Critical},
    };
    DrivableCar* car = TakeCar();
    VehicleStatus* s = car->GetVehicleStatus();
    for (const Case& c : cases) {
        SetShare(s, c.share);
        EXPECT_EQ(s->currentSmokeState, c.state) << c.share;
        // The smoke effect of the state hangs under the smoke point (none without smoke).
        GameObject* fx = s->currentSmoke.Get();
        EXPECT_EQ(fx != nullptr, c.state != Smoke::None) << c.share;
        if (fx) {
            EXPECT_TRUE(fx->transform().IsChildOf(s->SmokePoint->transform())) << c.share;
        }
    }
}

TEST_F(VehicleStatusTest, CriticalDamageSetsTheCarOnFireUntilRepaired) {
    DrivableCar* car = DrivenCar();
    VehicleStatus* s = car->GetVehicleStatus();
    const float max = s->Health.Max;
    // Takes 76%, leaving 24%, which is in the critical range and sets the car on fire.
    s->OnHit(DamageType::Bullet, nullptr, max * 0.76f, {}, {}, 0);
    ASSERT_TRUE(s->burned);
    EXPECT_FALSE(car->controller->engineEnabled);
    const float afterIgnition = s->Health.Current;
    EXPECT_NEAR(afterIgnition, max * 0.24f - 10, 0.5f);  // 10 at once
    // 55 x 0.02 = 1.1 s, long enough for one burn tick and too short for a second.
    Frames(55, 0.02f);
    EXPECT_NEAR(s->Health.Current, afterIgnition - 10, 0.5f);  // and 10 each second
    s->Repair(max);
    EXPECT_FALSE(s->burned);
    EXPECT_TRUE(car->controller->engineEnabled);
    // Two seconds without loss show that the repair stopped the burning and did not merely refill
    // the health.
    Frames(100, 0.02f);
    EXPECT_FLOAT_EQ(s->Health.Current, max);
    // A second ignition of a burning car does nothing more.
    s->IgniteCar();
    s->IgniteCar();
    const float h = s->Health.Current;
    // Two ignitions cost the initial 10 only once.
    EXPECT_NEAR(h, max - 10, 0.5f);
}

TEST_F(VehicleStatusTest, AWreckReplacesADeadCarAndBothComeBackFromThePoolClean) {
    DrivableCar* car = DrivenCar();
    VehicleStatus* s = car->GetVehicleStatus();
    s->OnHit(DamageType::Explosion, nullptr, s->Health.Max * 0.8f, {}, {}, 0);  // burning
    // Kept before Die, because the car lets go of its controller on its way back to the pool.
    Ref<VehicleController> c = car->controller;
    s->Die();
    EXPECT_EQ(Pool().PrefabOf(&car->gameObject()), nullptr);  // back in the pool
    EXPECT_EQ(Pool().PrefabOf(&c->gameObject()), nullptr);    // and its controller
    GameObject* wreck = s->destroyedObject.Get();
    ASSERT_NE(wreck, nullptr);
    auto* d = wreck->GetComponent<DestroyedCar>();
    ASSERT_EQ(d->startedTranforms.size(), 4u);
    // Half a second, after which the left wheels must have come off the wreck.
    Steps(25);
    for (const auto& w : d->LeftWheels) EXPECT_FALSE(w->transform().IsChildOf(wreck->transform()));
    // 4.8 s on top of the 0.5 s above make 5.3 s.
    Frames(240, 0.02f);  // past the 5 s wreck time
    EXPECT_EQ(Pool().PrefabOf(wreck), nullptr);
    // Reused: the car is whole, the wreck has its wheels back in place.
    DrivableCar* again = TakeCar();
    // It has to be the same object, otherwise the checks below would look at a fresh car and prove
    // nothing about the reset.
    ASSERT_EQ(again, car);
    EXPECT_FALSE(s->IsDead());
    EXPECT_FALSE(s->burned);
    EXPECT_FLOAT_EQ(s->Health.Current, s->Health.Max);
    EXPECT_EQ(s->currentSmoke.Get(), nullptr);
    EXPECT_EQ(again->controller.Get(), nullptr);
    EXPECT_EQ(again->CurrentDriver.Get(), nullptr);
    GameObject* wreck2 = Pool().GetFromPool(Templates::Get(content::kCarWreckTemplate));
    ASSERT_EQ(wreck2, wreck);
    // The records hold each part's place from before it came loose, and the parts must be back
    // there exactly.
    for (const auto& rec : d->startedTranforms) {
        EXPECT_TRUE(rec.Object->transform().IsChildOf(wreck->transform()));
        EXPECT_EQ(rec.Object->transform().LocalPosition(), rec.LocalPosition);
    }
}

TEST_F(VehicleStatusTest, TheDriverDiesWithTheCar) {
    DrivableCar* car = DrivenCar();
    car->GetVehicleStatus()->Die();
    EXPECT_TRUE(player->IsDead());
}

TEST_F(VehicleStatusTest, DrivingAddsCameraIgnoreMarkersAndLeavingRemovesThem) {
    DrivableCar* car = DrivenCar();
    VehicleStatus* s = car->GetVehicleStatus();
    EXPECT_NE(s->GetComponent<IgnoreCollision>(), nullptr);
    car->GetOut();
    // The marker's removal takes effect only after a frame.
    Frames(1, 0.02f);
    EXPECT_EQ(s->GetComponent<IgnoreCollision>(), nullptr);
}

}  // namespace
