/*
 * Turns the throttle and steering axes into wheel torque, a push on the body, gear changes, engine
 * pitch and brake effects, or into hovering when the car flies. FixedUpdate sets speed, axis and
 * isBraking first, and the helpers it calls read them, so its order matters; Update only passes
 * axis on to the steered wheels. Init collects the wheels and works out the gear spacing. DeInit
 * finishes at once or, when there is a get-out animation, keeps the callback until FinishDeferred
 * runs, by timer or through CompleteDeInit.
 */
#include "vehicles/CarController.h"

#include <algorithm>
#include <cmath>

#include "character/StatsManager.h"
#include "controls/Controls.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "framework/PoolManager.h"
#include "framework/SoundManager.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/VehicleStatus.h"

using namespace engine;

namespace {
float PlayerStat(StatsList stat) {
    StatsManager* stats = StatsManager::Instance();
    return stats ? stats->GetPlayerStat(stat) : 1.0f;
}
}  // namespace

CarController::CarController() { terrainLayerMask = LayerMask::GetMask({"Terrain"}); }

float CarController::ReadThrottle() { return Controls::GetAxis("Vertical"); }
float CarController::ReadSteering() { return Controls::GetAxis("Horizontal"); }

// Reverse gets half the top speed: 200 forward means 100 back with a stat of 1. Without a vehicle
// the result is 0, and FixedUpdate then gives no drive.
float CarController::CalcMaxSpeed(bool isReverse) const {
    const float top = drivableVehicle ? drivableVehicle->MaxSpeed : 0.0f;
    return (isReverse ? top * 0.5f : top) * PlayerStat(StatsList::DrivingMaxSpeed);
}

// The sign matters: a negative speed selects the reverse limit and turns the steering torque
// round.
float CarController::CalcSpeedKmh() const {
    return MainRigidbody ? Vector3::Dot(MainRigidbody->Velocity(), MainRigidbody->transform().Forward()) * 3.6f : 0.0f;
}

// Every wheel has to touch, and a missing one counts as off the ground. With no wheels at all the
// answer is true.
bool CarController::OnGround() const {
    for (const Ref<WheelCollider>& w : wheels)
        if (!w || !w->isGrounded()) return false;
    return true;
}

void CarController::Init(DrivableVehicle& vehicle) {
    VehicleController::Init(vehicle);
    // The loops below append, so a second Init without this would list wheels twice.
    wheels.clear();
    steerWheels.clear();
    Rigidbody* rb = MainRigidbody.Get();
    GameObject& root = rb ? rb->gameObject() : vehicle.gameObject();
    for (WheelCollider* w : root.GetComponentsInChildren<WheelCollider>(true)) {
        // Releases the brake that StopVehicle leaves on a parked car.
        w->brakeTorque = 0;
        wheels.emplace_back(w);
    }
    if (auto* steering = root.GetComponentInChildren<SteeringWheels>(true))
        for (const Ref<WheelCollider>& w : steering->Wheels) steerWheels.push_back(w);
    carSpecific = dynamic_cast<CarSpecific*>(vehicleSpecific.Get());
    vehicleStatus = vehicle.GetVehicleStatus();
    if (carSpecific) {
        vehicleSound = vehicle.SoundsPrefab;
        // The model's own clips win over the body's sound template.
        if (VehicleSound* sound = vehicleSound.Get()) {
            if (!carSpecific->EngineSounds.empty()) sound->EngineSounds = carSpecific->EngineSounds;
            if (carSpecific->GearShiftSound) sound->GearShiftSound = carSpecific->GearShiftSound;
        }
        if (BrakeAudioSource && carSpecific->BrakeSound) {
            BrakeAudioSource->SetClip(carSpecific->BrakeSound);
            BrakeAudioSource->SetLoop(true);
        }
        if (EngineAudioSource) EngineAudioSource->SetPitch(0.7f);
    }
    const float m = CalcMaxSpeed(false);
    // No top speed or no gears: the box stays in gear 0 and nothing divides by zero.
    if (m > 0 && GearsCount > 1) {
        // Gears are spread over 70% of the top speed: at 200 with 5 gears the step is 140 / 4 = 35
        // km/h. The pause after a shift is then 200 / (35 * 5), about 1.14 s, and depends only on
        // the number of gears.
        speedToNextGear = (m + m * -0.3f) / static_cast<float>(GearsCount - 1);
        shiftGearTimeOut = m / (speedToNextGear * static_cast<float>(GearsCount));
    } else {
        speedToNextGear = 0;
        currGear = 0;
    }
    inited = true;
}

void CarController::Update() {
    if (!IsInitialized) return;
    // Full steering turns the wheels by 30 degrees.
    for (const Ref<WheelCollider>& w : steerWheels)
        if (w) w->steerAngle = axis * 30;
    // Falls by 2 per second and rests once it is at or below -1, so it does not run down for ever.
    if (hitTimer > -1) hitTimer -= Time::DeltaTime() * 2;
}

void CarController::FixedUpdate() {
    VehicleController::FixedUpdate();
    if (!IsInitialized) {
        // The brake clip loops, so it has to be stopped once the controller is shut down. Clearing
        // isBraking makes this happen once.
        if (isBraking && BrakeAudioSource) {
            isBraking = false;
            BrakeAudioSource->Stop();
        }
        return;
    }
    Rigidbody* rb = MainRigidbody.Get();
    if (!rb || !drivableVehicle) return;
    const float dt = Time::DeltaTime();
    speed = CalcSpeedKmh();
    const float v = ReadThrottle();
    const float h = ReadSteering();
    // Letting go centres the steering at once; otherwise it moves by 2 per second, half a second
    // from centre to full.
    if (h == 0) axis = 0;
    else axis = Mathf::MoveTowards(axis, h, 2 * dt);
    auto* car = dynamic_cast<DrivableCar*>(drivableVehicle.Get());
    // Flight needs the speed and axis set above but none of the gears, torque or brakes below.
    if (car && car->isFlying) {
        FlightStep(*car, v, dt);
        return;
    }
    // Braking means throttle against the motion. Cutting off the fraction makes speeds under 1
    // km/h count as standing: back throttle at 5 km/h brakes, at 0.8 km/h it already drives
    // backwards.
    isBraking = v * std::trunc(speed) < 0;
    BrakeEffect();
    // A switched-off engine gives no drive, but braking above still follows the raw throttle.
    const float m = engineEnabled ? v : 0.0f;
    ShiftGears(m);
    ProceedEnginePitchSound(m);
    const float limit = CalcMaxSpeed(speed < 0);
    // Beyond the limit, throttle against the motion is still let through; otherwise a car going
    // too fast could not be braked.
    const bool drive = limit > 0 && (std::abs(speed) < limit || (m < 0 && speed > 0) || (m > 0 && speed < 0));
    if (drive) {
        // With dt 0.02, full throttle and gearEffect 0.5 the push is 8000 times the two
        // acceleration factors. While braking, the throttle points against the motion, so the same
        // push slows the car.
        if (OnGround())
            rb->AddRelativeForce(Vector3::Forward() * (m * 800000 * dt * gearEffect * drivableVehicle->Acceleration *
                                                     PlayerStat(StatsList::CarAcceleration)));
        const float n = static_cast<float>(std::max<size_t>(1, wheels.size()));
        for (const Ref<WheelCollider>& w : wheels) {
            if (!w) continue;
            if (isBraking) {
                w->motorTorque = 0;
                w->brakeTorque = 800000;
            } else {
                // The torque is shared among the wheels: 0.02 * 30000 / 4 = 150 each for four
                // wheels at full throttle.
                w->motorTorque = dt * m * 30000 / n;
                w->brakeTorque = 0;
            }
        }
    } else {
        // At the top speed the wheels stop driving (they would otherwise keep their last torque
        // and go on accelerating the car).
        for (const Ref<WheelCollider>& w : wheels)
            if (w) w->motorTorque = 0;
    }
    // In reverse the turning torque changes sign, so the body swings the way the steered wheels
    // lead it.
    const float s = speed >= 0 ? 1.0f : -1.0f;
    rb->AddRelativeTorque(Vector3::Up() * (s * axis * 1000 * dt));
    drivableVehicle->ApplyStabilization(Time::FixedDeltaTime() * 3000000);
}

void CarController::FlightStep(DrivableCar& car, float v, float dt) {
    Rigidbody& rb = *MainRigidbody;
    Transform& t = car.transform();
    RaycastHit hit;
    // From the centre of mass: the body's pivot may sit at the bottom, on the ground itself.
    if (Physics::Raycast(rb.WorldCenterOfMass(), Vector3::Down(), hit, 1000, terrainLayerMask) && hit.collider &&
        hit.collider->gameObject().Layer() == DrivableVehicle::terrainLayerNumber) {
        // Height is measured from the pivot although the ray starts at the centre of mass. Outside
        // the tolerance a spring pulls towards the target and a damping term slows the climb or
        // fall; as an acceleration it is independent of mass. Where the ray finds no terrain, no
        // height force is added.
        const float height = t.Position().y - hit.point.y;
        if (std::abs(targetFlightHeight - height) > heightTolerance)
            rb.AddForce(Vector3::Up() * ((targetFlightHeight - height) * heightAdjustmentSpeed - rb.Velocity().y * heightDamping),
                        ForceMode::Acceleration);
    }
    const Vector3 e = t.EulerAngles();
    // Flying straight levels the car at once and copies its heading, so the next turn starts from
    // where the car really points.
    if (axis == 0) {
        currentYawRotation = e.y;
        t.SetRotation(Quaternion::Euler(0, currentYawRotation, 0));
    } else {
        currentYawRotation += axis * rotationSpeed * dt;
        // The new heading is set in full first, so the Slerp below eases only the bank into the
        // turn; otherwise the turn itself would lag.
        t.SetRotation(Quaternion::Euler(e.x, currentYawRotation, e.z));
        t.SetRotation(Quaternion::Slerp(t.Rotation(), Quaternion::Euler(e.x, currentYawRotation, -axis * flightTiltAngle),
                                        tiltSpeed * dt));
    }
    if (v == 0) {
        const Vector3 vel = rb.Velocity();
        // Each step without throttle keeps 98% of the horizontal speed, about 36% after 50 steps.
        // The vertical part is left to the height control.
        rb.SetVelocity({vel.x * 0.98f, vel.y, vel.z * 0.98f});
    } else {
        // Throttle replaces the velocity outright, with no build-up: half throttle gives half of
        // flightSpeed along the nose.
        rb.SetVelocity(t.Forward() * (v * flightSpeed));
    }
}

void CarController::ShiftGears(float throttle) {
    const float dt = Time::DeltaTime();
    shiftGearTimer -= dt;
    // While the pause after a shift runs, gear and gearEffect both stay as they are, so the weaker
    // pull after an upshift lasts for the whole pause.
    if (shiftGearTimer > 0 || std::abs(throttle) < 0.2f || std::abs(speed) < 0.1f) return;
    const float s = speedToNextGear;
    if (s <= 0 || GearsCount <= 1) {
        // No gear box to speak of: full drive in gear 0.
        currGear = 0;
        gearEffect += (1 - gearEffect) * Mathf::Clamp01(dt);
        return;
    }
    const int g = currGear;
    const float v = speed;
    float k = 1;
    // Standing still or rolling back drops straight to gear 0, from any gear.
    if (v <= 0 && g != 0) {
        currGear = 0;
        shiftGearTimer = shiftGearTimeOut;
    } else {
        // Sets how fast gearEffect recovers: slower in high gears and near the top of a gear. With
        // 5 gears, step 35, gear 2 and 52.5 km/h it is 1 - 0.5 * (0.4 + 0.5) = 0.55 per second.
        k = 1 - 0.5f * (static_cast<float>(g) / static_cast<float>(GearsCount) + (v - s * static_cast<float>(g - 1)) / s);
        bool up = false;
        // Gear g gives way above g steps, and gear 0 above one step: with a step of 35, gear 1
        // goes to 2 above 35 km/h and gear 2 to 3 above 70. The highest gear reached is GearsCount
        // itself.
        if (v > s && g <= GearsCount - 1 && v > s * static_cast<float>(g)) {
            currGear = g + 1;
            gearEffect = 0.5f;
            shiftGearTimer = shiftGearTimeOut;
            up = true;
        }
        // Shifting down waits for half a step below the point of shifting up, so the box does not
        // hunt between gears: gear 3, reached at 70, is left below 52.5. Gear 1 falls to 0 only
        // through the branch above.
        if (!up && g >= 2 && v + 0.5f * s < s * static_cast<float>(g - 1)) {
            currGear = g - 1;
            shiftGearTimer = shiftGearTimeOut;
        }
    }
    gearEffect += (1 - gearEffect) * Mathf::Clamp01(std::abs(k) * dt);
}

void CarController::ProceedEnginePitchSound(float throttle) {
    if (!MainRigidbody || !EngineAudioSource) return;
    const float dt = Time::DeltaTime();
    averageSpeed += (speed - averageSpeed) * Mathf::Clamp01(dt);
    const float o = carSpecific ? carSpecific->PitchOffset : 0.0f;
    // Without a gear box the step is 0; this floor keeps the divisions below finite.
    const float s = std::max(speedToNextGear, 1e-3f);
    const int g = currGear;
    float low, target, high;
    if (g > 1) {
        low = o + 0.45f;
        // Pitch rises with speed inside the gear and drops after an upshift, as g grows: 52.5 km/h
        // at a step of 35 gives 0.75 in gear 2 and 0.5 in gear 3, before the offset.
        target = o + averageSpeed / (s * static_cast<float>(g));
        high = o + 2;
    } else {
        low = o + 0.4f;
        target = low + (std::abs(averageSpeed) / s + o) * low;
        high = o + 1.5f;
    }
    float pitch = EngineAudioSource->Pitch();
    auto easeLow = [&] { pitch += (low - pitch) * Mathf::Clamp01(5 * dt); };
    if (std::abs(throttle) < 0.1f) {
        // Remembers that the pitch was let down. When throttle returns, the pitch eases up until
        // it is within 0.01 of the target and only then follows it directly, so it does not jump.
        reducePitch = true;
        easeLow();
    } else {
        const bool r = reducePitch;
        ProceedEngineSound(g);
        if (isBraking) {
            reducePitch = true;
            easeLow();
        } else if (r) {
            pitch = std::clamp(pitch + (target - pitch) * Mathf::Clamp01(5 * dt), low, high);
            if (std::abs(pitch - target) <= 0.01f) reducePitch = false;
        } else if (OnGround()) {
            pitch = std::clamp(target, low, high);
        } else {
            // With a wheel off the ground the speed no longer sets the pitch; it drifts to half of
            // the upper bound, 1.0 in the higher gears without an offset.
            pitch += (0.5f * high - pitch) * Mathf::Clamp01(high * dt);
        }
    }
    EngineAudioSource->SetPitch(std::max(0.0f, pitch));
}

void CarController::ProceedEngineSound(int id) {
    if (!EngineAudioSource || !vehicleSound || vehicleSound->EngineSounds.empty()) return;
    const auto& clips = vehicleSound->EngineSounds;
    // Gears beyond the last clip share it: gear 5 with three clips plays clip 2. The shift sound
    // depends on the clip changing, so shifts between such gears are silent.
    const size_t idx = static_cast<size_t>(std::clamp(id, 0, static_cast<int>(clips.size()) - 1));
    if (EngineAudioSource->Clip() != clips[idx]) {
        if (vehicleSound->GearShiftSound && drivableVehicle && PointSoundManager::IsInitialized())
            PointSoundManager::Instance()->PlaySoundAtPoint(drivableVehicle->transform().Position(), vehicleSound->GearShiftSound, 1);
        EngineAudioSource->SetClip(clips[idx]);
    }
    if (!EngineAudioSource->IsPlaying()) EngineAudioSource->Play();
}

void CarController::BrakeEffect() {
    if (!carSpecific) return;
    if (BrakeAudioSource && isBraking != BrakeAudioSource->IsPlaying()) {
        // The squeal starts only above one gear step. Once playing it lasts while braking does,
        // unless a wheel leaves the ground.
        if (std::abs(speed) > speedToNextGear && isBraking) BrakeAudioSource->Play();
        else BrakeAudioSource->Stop();
    }
    if (!OnGround() && BrakeAudioSource) BrakeAudioSource->Stop();
    auto& lights = carSpecific->Taillights;
    // The first light stands for all of them, so the set is switched only when the braking state
    // changes.
    if (!lights.empty() && lights[0] && isBraking != lights[0]->ActiveSelf())
        for (const Ref<GameObject>& l : lights)
            if (l) l->SetActive(isBraking);
}

void CarController::Particles(const Collision& c) {
    if (c.contacts.empty() || !ScratchParticles || !PoolManager::IsInitialized()) return;
    const Vector3 n = c.contacts[0].normal;
    const Vector3 p = c.contacts[0].point;
    const Vector3 r = c.relativeVelocity;
    // The double cross product leaves the part of the impact velocity that runs along the surface.
    const Vector3 t = Vector3::Cross(Vector3::Cross(n, r), n).Normalized();
    // Sparks need a slide faster than 3 at a shallow angle, under about 45 degrees: 10 along and 5
    // into the surface gives 0.89 and passes, 5 along and 10 into it gives 0.45 and does not.
    if (std::abs(Vector3::Dot(t, r)) > 3 && Vector3::Dot(t, r.Normalized()) > 0.7f) {
        PoolManager& pool = PoolManager::Instance();
        if (GameObject* fx = pool.GetFromPool(ScratchParticles.Get(), p, Quaternion::LookRotation(t + r)))
            (void)pool.ReturnToPoolWithDelay(fx, 1);  // taken from this pool above
    }
}

void CarController::Animate(DrivableVehicle& vehicle) {
    if (carSpecific && carSpecific->CarAnimator && vehicle.AnimateGetInOut) {
        carSpecific->CarAnimator->SetBool("EnterInCar", true);
        carSpecific->CarAnimator->SetTrigger("LeftOpen");
    }
}

void CarController::DeInit(std::function<void()> callback) {
    Ref<DrivableVehicle> vehicle = drivableVehicle;
    // Has to come before wheels.clear(), because it brakes the wheels in that list.
    StopVehicle(false);
    if (EngineAudioSource) EngineAudioSource->Stop();
    IsInitialized = false;
    wheels.clear();
    steerWheels.clear();
    engineEnabled = true;
    inited = false;
    if (carSpecific && carSpecific->CarAnimator && vehicle && vehicle->AnimateGetInOut) {
        carSpecific->CarAnimator->SetBool("EnterInCar", false);
        carSpecific->CarAnimator->SetTrigger("LeftOpen");
        // The base DeInit and the callback wait for the animation; until then deferredPending
        // marks the shutdown as half done.
        deInitAction = std::move(callback);
        deferredPending = true;
        deferredRoutine = StartCoroutine(DeferredDeInit(carSpecific->GetOutAnimationTime));
        return;
    }
    carSpecific = nullptr;
    VehicleController::DeInit(std::move(callback));
}

Routine CarController::DeferredDeInit(float delay) {
    co_await WaitForSeconds{delay};
    FinishDeferred();
}

void CarController::FinishDeferred() {
    if (!deferredPending) return;
    // Cleared, and the callback moved out, before the base DeInit runs, so a call back into
    // CompleteDeInit finds nothing pending and the shutdown is not run twice.
    deferredPending = false;
    std::function<void()> action = std::move(deInitAction);
    deInitAction = nullptr;
    carSpecific = nullptr;
    VehicleController::DeInit(std::move(action));
}

void CarController::CompleteDeInit() {
    if (!deferredPending) return;
    // A timer left running could end a later get-out too early.
    StopCoroutine(deferredRoutine);
    FinishDeferred();
}

void CarController::StopVehicle(bool inMoment) {
    if (inMoment && MainRigidbody) MainRigidbody->SetVelocity(Vector3::Zero());
    // A light holding brake of 100, against 800000 when driving; the next Init releases it.
    for (const Ref<WheelCollider>& w : wheels)
        if (w) w->brakeTorque = 100;
    if (vehicleStatus)
        if (auto* c = vehicleStatus->GetComponent<Collider>()) c->SetMaterial(standartFrictionMaterial);
}

// One wheel on the ground is enough, unlike OnGround. With no wheels listed, as after DeInit, the
// answer is false.
bool CarController::EnabledToExit() {
    for (const Ref<WheelCollider>& w : wheels)
        if (w && w->isGrounded()) return true;
    return false;
}

void CarController::Drowning() {
    // Ignored before Init and after DeInit, when the wheel list is not in use.
    if (!inited) return;
    VehicleController::Drowning();
    if (EngineAudioSource) EngineAudioSource->Stop();
    for (const Ref<WheelCollider>& w : wheels)
        if (w) w->brakeTorque = 100;
}
