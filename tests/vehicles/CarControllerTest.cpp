/*
 * Tests the car controller on a driven car: steering, gears, braking, flight, engine pitch and
 * sounds, scratch marks and deep water. Some tests hold the throttle and step the physics, then
 * read speed and gear; others write the controller's fields and call one method, so that its
 * formula can be checked by hand. A test that needs other car settings changes the template before
 * it asks DrivenCar for the car. One step is 0.02 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"
#include "framework/SoundManager.h"
#include "engine/physics/Collision.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/VehicleSpecific.h"

using namespace engine;
using vehicle_test::VehicleTest;

namespace {

class CarControllerTest : public VehicleTest {};

// Ten steps at two per second give 0.4. Release is not ramped: a single step brings the axis to
// zero.
TEST_F(CarControllerTest, SteeringRampsAtTwoPerSecondAndSnapsBackOnRelease) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    steering->Update(1);
    Steps(10);  // 0.2 s
    EXPECT_NEAR(c->axis, 0.4f, 0.03f);
    // A frame follows the steps so that the wheel angle is up to date when it is compared with the
    // axis. A full axis is 30 degrees, so 0.4 gives 12.
    Frames(1, 0.02f);
    EXPECT_NEAR(car->GetSteeringWheels()->Wheels[0]->steerAngle, c->axis * 30, 1e-3f);
    steering->Update(0);
    Steps(1);
    EXPECT_EQ(c->axis, 0);
}

// Runs up through the gears for 14 s of full throttle, checks each shift as it happens, then
// reverses.
TEST_F(CarControllerTest, GearsShiftUpAtTheirSpeedsAtMostOnceATimeOutAndDropOnReverse) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    // The shift speeds are multiples of this: with a top speed of 100 it would be 14, so gear 3
    // would be left at about 42.
    ASSERT_NEAR(c->speedToNextGear, 0.14f * car->MaxSpeed, 1e-3f);
    throttle->Update(1);
    int gear = c->currGear;
    // Far enough in the past for the first shift to meet the time-out check.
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
        // The 0.021 allows for one 0.02 s step of error, since a shift is noticed only after the
        // step it happened in.
        EXPECT_GE(t - lastShift, c->shiftGearTimeOut - 0.021f);
        lastShift = t;
        gear = c->currGear;
    }
    EXPECT_GE(gear, 4);
    EXPECT_LE(gear, 6);
    EXPECT_FALSE(std::isnan(c->gearEffect));
    // Reverse: backwards throttle brakes, then the car rolls back and the box drops to gear 0.
    throttle->Update(-1);
    // The car is still rolling forwards here, so reverse throttle must count as braking first.
    Steps(1);
    EXPECT_TRUE(c->isBraking);
    for (const auto& w : c->GetWheels()) EXPECT_EQ(w->brakeTorque, 800000);
    // Twelve seconds are enough to stop and pick up speed backwards.
    Steps(600);
    EXPECT_LT(c->speed, 0);
    EXPECT_EQ(c->currGear, 0);
}

// The taillights follow the braking flag both ways, so they are read while braking and again after
// the throttle is released.
TEST_F(CarControllerTest, ThrottleAgainstTheMotionBrakesAndLightsTheTaillights) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    throttle->Update(1);
    // Two seconds of driving, so that the reversed throttle has a motion to work against.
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
    // The limit goes on the template before DrivenCar is called, so the car that is made carries
    // it.
    GameObject* t = Templates::Get(content::kSedanTemplate);
    t->GetComponent<DrivableCar>()->MaxSpeed = 40;
    DrivableCar* car = DrivenCar();
    throttle->Update(1);
    Steps(600);
    EXPECT_NEAR(car->Speed(), 40, 6);
}

// A zero in either field tests that the gear arithmetic stays finite.
struct GearboxCase {
    float maxSpeed;
    int gears;
};

class DegenerateGearboxTest : public VehicleTest, public testing::WithParamInterface<GearboxCase> {};

TEST_P(DegenerateGearboxTest, NoTopSpeedOrNoGearsMeansNoDriveAndNoNaN) {
    const GearboxCase k = GetParam();
    // Both templates are changed before the car is made: the top speed sits on the body and the
    // gear count on the controller.
    Templates::Get(content::kSedanTemplate)->GetComponent<DrivableCar>()->MaxSpeed = k.maxSpeed;
    Templates::Get(content::kCarControllerTemplate)->GetComponent<CarController>()->GearsCount = k.gears;
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    throttle->Update(1);
    Steps(200);
    // Gear 0 is expected in all three cases, also with one gear under full throttle.
    EXPECT_EQ(c->currGear, 0);
    EXPECT_FALSE(std::isnan(c->gearEffect) || std::isnan(c->speedToNextGear) || std::isnan(car->transform().Position().z));
    if (k.maxSpeed == 0) EXPECT_LT(std::abs(car->Speed()), 1.0f);
    else EXPECT_GT(car->Speed(), 20.0f);  // a box without gears still drives
}

// Six gears with no top speed, then a top speed of 100 with no gear and with one.
INSTANTIATE_TEST_SUITE_P(Cases, DegenerateGearboxTest,
                         testing::Values(GearboxCase{0, 6}, GearboxCase{100, 0}, GearboxCase{100, 1}));

// The car hangs 5 units up with no gravity and no velocity, so speed gained under full throttle
// could come only from a drive force.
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

// ---- engine pitch, brake squeal, scratches, drowning

struct PitchCase {
    const char* label;
    int gear;
    float speedInSteps;  // averageSpeed in units of speedToNextGear
    float expected;      // with PitchOffset 0.1
};

// On the ground under throttle the pitch is the gear's target held between its low and high
// limits: from gear 2 on o + v / (s g) in [o + 0.45, o + 2]; below, low + (|v| / s + o) low with
// low = o + 0.4, up to o + 1.5.
TEST_F(CarControllerTest, EnginePitchFollowsTheGearsTargetBetweenItsLimits) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    auto* specific = dynamic_cast<CarSpecific*>(c->vehicleSpecific.Get());
    ASSERT_NE(specific, nullptr);
    ASSERT_TRUE(c->EngineAudioSource && c->OnGround());
    specific->PitchOffset = 0.1f;
    // Speeds below are multiples of this, so the expected values do not depend on the car's top
    // speed. Gear 3 at 4.5 gives 0.1 + 4.5 / 3 = 1.6; at 9 it would give 3.1 and is held at 2.1.
    // Gear 1 at 0.5 has a low of 0.5 and gives 0.5 + (0.5 + 0.1) x 0.5 = 0.8.
    const float s = c->speedToNextGear;
    const PitchCase cases[] = {
        {"gear 3 halfway", 3, 4.5f, 1.6f},  {"gear 3 at rest: low", 3, 0, 0.55f},
        {"gear 3 past: high", 3, 9, 2.1f},  {"gear 1", 1, 0.5f, 0.8f},
        {"reverse counts |v|", 0, -1, 1.05f}, {"gear 1 past: high", 1, 4, 1.6f},
    };
    for (const PitchCase& k : cases) {
        SCOPED_TRACE(k.label);
        c->currGear = k.gear;
        c->speed = c->averageSpeed = k.speedInSteps * s;
        // Cleared for each case, because with easing on the pitch would move only part of the way
        // to its target.
        c->reducePitch = c->isBraking = false;
        // No physics step runs in between, so the method reads the gear and speed written above.
        c->ProceedEnginePitchSound(1);
        EXPECT_NEAR(c->EngineAudioSource->Pitch(), k.expected, 1e-3f);
    }
}

// Letting go of the throttle or braking eases the pitch to the low limit at 5 x step time; coming
// back eases it to the target and ends the easing within 0.01 of it.
TEST_F(CarControllerTest, EnginePitchEasesDownOnReleaseOrBrakeAndBackUpAfter) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    auto* specific = dynamic_cast<CarSpecific*>(c->vehicleSpecific.Get());
    specific->PitchOffset = 0.1f;
    const float dt = Time::DeltaTime();
    // The share of the remaining gap closed in one call. With a step of 0.02 s it is 0.1, so 1.5
    // falls towards 0.55 by 0.095, to 1.405.
    const float k = std::clamp(5 * dt, 0.0f, 1.0f);
    c->currGear = 3;
    c->speed = c->averageSpeed = 0;  // low 0.55
    for (bool braking : {false, true}) {
        SCOPED_TRACE(braking ? "braking" : "released");
        c->EngineAudioSource->SetPitch(1.5f);
        c->reducePitch = false;
        c->isBraking = braking;
        // Braking is tested with full throttle and release with 0.05, which shows that a slight
        // throttle counts as released.
        c->ProceedEnginePitchSound(braking ? 1.0f : 0.05f);
        EXPECT_NEAR(c->EngineAudioSource->Pitch(), 1.5f + (0.55f - 1.5f) * k, 1e-4f);
        EXPECT_TRUE(c->reducePitch);
    }
    c->isBraking = false;
    c->speed = c->averageSpeed = 4.5f * c->speedToNextGear;  // target 1.6
    c->EngineAudioSource->SetPitch(0.6f);
    // Easing is still on from the loop above, so the pitch moves by the same share towards 1.6 and
    // does not jump there.
    c->ProceedEnginePitchSound(1);
    EXPECT_NEAR(c->EngineAudioSource->Pitch(), 0.6f + (1.6f - 0.6f) * k, 1e-4f);
    EXPECT_TRUE(c->reducePitch);
    // Only 0.002 short of the target, inside the 0.01 at which the easing ends.
    c->EngineAudioSource->SetPitch(1.598f);
    c->ProceedEnginePitchSound(1);
    EXPECT_FALSE(c->reducePitch) << "within 0.01 of the target";
}

// The squeal plays only while braking faster than one gear's speed, and never in the air.
TEST_F(CarControllerTest, BrakeSquealOnlyWhenBrakingAboveTheFirstGearsSpeedOnTheGround) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    ASSERT_TRUE(c->BrakeAudioSource);
    // The clip holds a tenth of a second, and looping keeps it from running out before it is read.
    c->BrakeAudioSource->SetClip(AudioClip::Create("squeal", 4410, 1, 44100));
    c->BrakeAudioSource->SetLoop(true);
    struct Case {
        const char* label;
        bool braking;
        float speedInSteps;
        bool squeals;
    } cases[] = {
        {"braking fast", true, 1.5f, true},
        {"braking slowly", true, 0.5f, false},
        {"braking backwards fast", true, -1.5f, true},
        {"not braking", false, 1.5f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // Silences the previous case, so playing afterwards means that this call started it.
        c->BrakeAudioSource->Stop();
        c->isBraking = k.braking;
        c->speed = k.speedInSteps * c->speedToNextGear;
        c->BrakeEffect();
        EXPECT_EQ(c->BrakeAudioSource->IsPlaying(), k.squeals);
    }
    // Lifted clear of the ground with gravity off, so the car stays in the air for the check.
    car->MainRigidbody()->SetUseGravity(false);
    car->transform().SetPosition(car->transform().Position() + Vector3(0, 5, 0));
    car->MainRigidbody()->SetVelocity(Vector3::Zero());
    Steps(2);
    ASSERT_FALSE(c->OnGround());
    // Started by hand, since the check is that the call stops a squeal already playing, even at a
    // speed that would squeal on the ground.
    c->BrakeAudioSource->Play();
    c->isBraking = true;
    c->speed = 2 * c->speedToNextGear;
    c->BrakeEffect();
    EXPECT_FALSE(c->BrakeAudioSource->IsPlaying());
}

// Empty marker types: put on a template, they let the tests count its pooled copies by component.
class ScratchMark : public Behaviour {};
class GearShiftMark : public Behaviour {};

// The model's engine clips replace the body's sound template; a change of gear clip (its index
// held inside the list) plays the gear-shift sound once at the car.
TEST_F(CarControllerTest, EngineClipPerGearFromTheModelWithAGearShiftSoundAtEachChange) {
    // The sounds go on the templates first, because the model's first clip is expected to be in
    // place as soon as the car is driven.
    GameObject* sedan = Templates::Get(content::kSedanTemplate);
    auto* body = sedan->GetComponent<DrivableCar>();
    auto* sound = sedan->AddComponent<VehicleSound>();
    body->SoundsPrefab = Ref<VehicleSound>(sound);
    auto clip = [](const char* name) { return AudioClip::Create(name, 4410, 1, 44100); };
    sound->EngineSounds = {clip("template")};
    auto* model = dynamic_cast<CarSpecific*>(body->VehicleSpecificPrefab.Get());
    ASSERT_NE(model, nullptr);
    model->EngineSounds = {clip("low"), clip("mid"), clip("high")};
    model->GearShiftSound = clip("shift");
    GameObject* point = Templates::Create("PointSound");
    point->AddComponent<AudioSource>();
    point->AddComponent<GearShiftMark>();
    GameObject::Create("Sounds")->AddComponent<PointSoundManager>()->pointSound = Ref<GameObject>(point);
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    // Counts the shift sounds that are out of the pool. No time passes between the calls below, so
    // a sound is not handed back between two counts.
    auto shifts = [&] {
        std::array<GearShiftMark*, 8> out{};
        return Pool().GetItemInUse(std::span<GearShiftMark*>(out));
    };
    ASSERT_EQ(c->EngineAudioSource->Clip(), model->EngineSounds[0]);
    c->ProceedEngineSound(0);
    EXPECT_EQ(shifts(), 0) << "the model's first clip is already on";
    c->ProceedEngineSound(2);
    EXPECT_EQ(c->EngineAudioSource->Clip(), model->EngineSounds[2]);
    EXPECT_EQ(shifts(), 1);
    // Index 9 is held at 2, the clip already set, so there is no shift sound; -1 is held at 0,
    // which is a change and gives the second one.
    c->ProceedEngineSound(9);
    EXPECT_EQ(shifts(), 1) << "past the list: the last clip, no change";
    c->ProceedEngineSound(-1);
    EXPECT_EQ(c->EngineAudioSource->Clip(), model->EngineSounds[0]);
    EXPECT_EQ(shifts(), 2);
    EXPECT_TRUE(c->EngineAudioSource->IsPlaying());
}

// A contact scratches when the slide along the surface is faster than 3 and within about 45
// degrees of the motion; the mark goes back to the pool after 1 s.
TEST_F(CarControllerTest, ScratchParticlesOnlyForFastSlidesAlongTheSurface) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    GameObject* mark = Templates::Create("Scratch");
    mark->AddComponent<ScratchMark>();
    c->ScratchParticles = Ref<GameObject>(mark);
    // The contact normal points up, so the slide is the x part. (3, -4) slides at exactly 3 and is
    // not fast enough; (5, -5) lies at 45 degrees and passes; (5, -6) slides at 5, but that is 5 /
    // 7.8 = 0.64 of its speed, below the 0.71 of 45 degrees.
    struct Case {
        Vector3 relative;
        bool scratches;
    } cases[] = {
        {{5, 0, 0}, true},    {{-5, 0, 0}, true},  {{2, 0, 0}, false},  {{3, -4, 0}, false},
        {{5, -5, 0}, true},   {{5, -6, 0}, false}, {{0, -5, 0}, false},
    };
    auto inUse = [&] {
        std::array<ScratchMark*, 16> out{};
        return Pool().GetItemInUse(std::span<ScratchMark*>(out));
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.relative.x << "," << k.relative.y);
        // Marks from earlier cases are still out, so each case is judged by the change in the
        // count.
        const int before = inUse();
        Collision hit;
        hit.relativeVelocity = k.relative;
        ContactPoint contact;
        contact.normal = Vector3(0, 1, 0);
        contact.point = Vector3(1, 0, 2);
        hit.contacts.push_back(contact);
        c->Particles(hit);
        EXPECT_EQ(inUse() - before, k.scratches ? 1 : 0);
    }
    // A little over the one-second life, after which no mark may be left in use.
    Seconds(1.1f, 0.02f);
    EXPECT_EQ(inUse(), 0);
}

// Deep water switches the engine off (no drive force, no wheel torque, silent engine); out of it
// the engine is on again and the car drives.
TEST_F(CarControllerTest, DeepWaterStopsTheEngineAndLeavingItStartsItAgain) {
    DrivableCar* car = DrivenCar();
    CarController* c = Controller(car);
    auto clip = AudioClip::Create("engine", 4410, 1, 44100);
    c->EngineAudioSource->SetClip(clip);
    c->EngineAudioSource->Play();
    GameObject* water = GameObject::Create("Lake");
    water->SetLayer(LayerMask::NameToLayer("Water"));
    // The box is centred on the car and 20 high, so the water reaches 10 above it.
    water->transform().SetPosition(car->transform().Position());
    water->AddComponent<BoxCollider>(Vector3(40, 20, 40))->SetIsTrigger(true);
    throttle->Update(1);
    Steps(40);
    ASSERT_TRUE(car->InWater && car->DeepInWater);
    EXPECT_FALSE(c->engineEnabled);
    EXPECT_FALSE(c->EngineAudioSource->IsPlaying());
    for (const auto& w : c->GetWheels()) EXPECT_EQ(w->motorTorque, 0);
    // The car may still roll, so the check is that it gains no more than 0.5 over a further
    // second.
    const float coasting = car->Speed();
    Steps(50);
    EXPECT_LE(car->Speed(), coasting + 0.5f) << "no drive with the engine off";
    // Removing the water stands in for driving out of it. The throttle is still held, so once the
    // engine is back the car must pick up speed by itself.
    Destroy(water);
    Steps(2);
    EXPECT_FALSE(car->InWater);
    EXPECT_TRUE(c->engineEnabled);
    Steps(100);
    EXPECT_GT(car->Speed(), 10.0f);
}

TEST_F(CarControllerTest, FlightClimbsToItsHeightAndSlowsTwoPercentAStepWithoutThrottle) {
    DrivableCar* car = DrivenCar();
    // Flight can be toggled only on the player's car, so this has to come first.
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
    // One step without throttle keeps 98 percent of the speed: 50 would become 49.
    EXPECT_NEAR(car->MainRigidbody()->Velocity().z / v0, 0.98f, 0.01f);
    // Ten seconds at that rate leave next to nothing of the forward speed, and the car has time to
    // reach its flight height.
    Steps(500);
    EXPECT_NEAR(car->transform().Position().y, Controller(car)->targetFlightHeight, 3);
    EXPECT_NEAR(car->transform().Up().y, 1, 0.01f);  // level without steering
}

}  // namespace
