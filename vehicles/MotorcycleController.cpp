/*
 * Drives a motorbike on top of the car controller, with its own steering, torque, lean and rider.
 * Each frame reads the inputs, sets steering and motor torque, then handles gears, sound and
 * brakes, in an order where later steps use what earlier ones stored. The lean is only shown:
 * LateUpdate adds it to the body and the next FixedUpdate takes the same amount off, with
 * leanShown as the record between them. The rider is put back on the seat each frame until he gets
 * off or a hard impact starts the coroutine that throws him.
 */
#include "vehicles/MotorcycleController.h"

#include <algorithm>
#include <cmath>

#include "character/Player.h"
#include "character/StatsManager.h"
#include "controls/Controls.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/TwoWheelBrakes.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

namespace two_wheel {
float SpeedRatio(float speed, float maxSpeed) {
    // The negated comparison also catches a maximum that is not a number. The result is not
    // capped, so it exceeds 1 above the maximum speed.
    if (!(maxSpeed > 0) || !std::isfinite(maxSpeed) || !std::isfinite(speed)) return 0;
    return std::fabs(speed) / maxSpeed;
}
float SteerFollow(float dt, float speed, float maxSpeed, bool inputReleased) {
    // The share of the remaining steering gap closed in one frame. With a frame of 0.02 it is 0.08
    // at standstill and 0.06 at top speed; on release it is five times as much, 0.4 and 0.3. The
    // clamp stops a long frame from overshooting.
    float t = 4 * dt * (1 - 0.25f * SpeedRatio(speed, maxSpeed));
    if (inputReleased) t *= 5;
    return std::clamp(t, 0.0f, 1.0f);
}
float SteerAngleAt(float steerAngle, float steerInput, float speed, float maxSpeed) {
    // The wheel turns less at speed: an angle of 30 at full input shrinks to 22.5 at the maximum.
    return steerAngle * steerInput * (1 - 0.25f * SpeedRatio(speed, maxSpeed));
}
float LeanTargetRoll(float steerInput, float leanAngle, float speed, float maxSpeed, float speedToNextGear) {
    // Above the gear's speed the lean is full; below it, it grows with speed. With a lean angle of
    // 40 and a maximum of 100, full right steering at 25 gives -10. The jump between the two is
    // smoothed by LateUpdate.
    if (speed > speedToNextGear) return -steerInput * leanAngle;
    if (!(maxSpeed > 0) || !std::isfinite(maxSpeed)) return 0;
    return speed * (-steerInput * leanAngle) / maxSpeed;
}
float WrapAngle(float deg) {
    // Brings angles into the range above -180 up to 180, so 350 becomes -10 and -180 becomes 180.
    // Without it, a small left roll reported as 350 would count as nearly a full turn.
    deg = std::fmod(deg, 360.0f);
    if (deg <= -180) deg += 360;
    if (deg > 180) deg -= 360;
    return deg;
}
bool ThrowsRider(float relativeSpeed, float threshold, bool frontGrounded, bool rearGrounded) {
    // A strong enough impact throws him in either direction of speed; with both wheels off the
    // ground any impact does.
    return std::fabs(relativeSpeed) >= threshold || (!frontGrounded && !rearGrounded);
}
}  // namespace two_wheel

// ---- hands on the handlebar ----

float MotorcicleHandsPositionController::SteerFactor(float helmRollDeg, float zeroAngle, float maxAngle) {
    // A maximum near zero would blow up the division, so the hands stay in the middle. A negative
    // maximum is allowed and swaps left and right.
    if (!(std::fabs(maxAngle) > 1e-4f) || !std::isfinite(maxAngle) || !std::isfinite(helmRollDeg)) return 0;
    return std::clamp((two_wheel::WrapAngle(helmRollDeg) - zeroAngle) / maxAngle, -1.0f, 1.0f);
}

void MotorcicleHandsPositionController::Pose(BoneHandler& b, float s) {
    // The sign picks the side and the size picks how far to go: -0.33 is a third of the way from
    // the middle pose to the left one.
    b.curState = s < 0 ? &b.TurnLeftState : &b.TurnRightState;
    if (b.bone) b.bone->SetLocalRotation(Quaternion::Lerp(b.MiddleState.QRotation(), b.curState->QRotation(), std::fabs(s)));
}

void MotorcicleHandsPositionController::Update() {
    if (!SteeringWheel) return;
    const float s = SteerFactor(SteeringWheel->LocalEulerAngles().z, ZeroSteeringAngle, MaxSteeringAngle);
    for (Arm* arm : {&RightArm, &LeftArm}) {
        Pose(arm->Upperarm, s);
        Pose(arm->Forearm, s);
    }
    const float a = std::fabs(s);
    // A zero vector counts as not set and leaves the bone alone. The spine uses the size only, so
    // it bends the same way for both sides.
    if (spine.spineTransform && spine.zeroSpinePosition != Vector3::Zero())
        spine.spineTransform->SetLocalRotation(
            Quaternion::Lerp(Quaternion::Euler(spine.zeroSpinePosition), Quaternion::Euler(spine.maxSpinePosition), a));
    if (spine.chestTransform && spine.zeroChestPosition != Vector3::Zero())
        spine.chestTransform->SetLocalRotation(
            Quaternion::Lerp(Quaternion::Euler(spine.zeroChestPosition), Quaternion::Euler(spine.maxChestPosition), a));
}

// ---- controller ----

namespace {
float PlayerStat(StatsList stat) {
    StatsManager* stats = StatsManager::Instance();
    // Used as a factor, so 1 leaves the value unchanged when there are no stats.
    return stats ? stats->GetPlayerStat(stat) : 1.0f;
}
}  // namespace

void MotorcycleController::Start() {
    if (FrontWheelCollider && !FrontWheelController)
        FrontWheelController = FrontWheelCollider->GetComponent<SimpleWheelController>();
    if (RearWheelCollider && !RearWheelController)
        RearWheelController = RearWheelCollider->GetComponent<SimpleWheelController>();
}

void MotorcycleController::Init(DrivableVehicle& vehicle) {
    CarController::Init(vehicle);
    // Held off until everything below is in place; the early return leaves it off, which keeps the
    // frame and physics steps idle.
    IsInitialized = false;
    motorcycleSpecific = dynamic_cast<MotorcycleSpecific*>(vehicleSpecific.Get());
    if (!motorcycleSpecific) {
        // Without its specific the bike has no helm and no lean: it is not driven at all.
        Log::Error("Motorcycle controller needs a MotorcycleSpecific");
        return;
    }
    leanAngle = motorcycleSpecific->MaxLeanAngle;
    // The rider is seated only after the animation time, so he is not pulled onto the seat while
    // still climbing on.
    StartCoroutine(SwithDriverModelDelay(true, motorcycleSpecific->GetOutAnimationTime));
    helm = motorcycleSpecific->Helm;
    // Scales the wheel's angle to the handlebar's: with a SteerAngle of 30 and a HelmAngle of 45
    // the helm turns 1.5 degrees per degree. A zero SteerAngle leaves the helm still.
    helmAngleMultiplier = std::fabs(SteerAngle) > 1e-4f ? motorcycleSpecific->HelmAngle / SteerAngle : 0.0f;
    // Kept as the rest position: DriveStep turns the helm from it and DeInit returns the helm to
    // it.
    if (helm) helmStartRotation = helm->transform().LocalEulerAngles();
    if (Rigidbody* rb = MainRigidbody.Get()) {
        // With roll frozen the bike cannot fall over by itself. ThrowRider lifts this when the
        // rider comes off.
        rb->SetConstraints(kFreezeRotationZ);
        rb->SetMass(500);
        rb->SetMaxAngularVelocity(2);
    }
    mainDrivableVehicle = &vehicle;
    lean = leanShown = 0;
    FrontWheelCollider = nullptr;
    RearWheelCollider = nullptr;
    WheelCollider* front = nullptr;
    GameObject& root = MainRigidbody ? MainRigidbody->gameObject() : vehicle.gameObject();
    if (auto* steering = root.GetComponentInChildren<SteeringWheels>(true); steering && !steering->Wheels.empty())
        front = steering->Wheels.front().Get();
    // The first steering wheel is the front one and any other collider becomes the rear, the last
    // one found winning. Without steering wheels there is no front wheel.
    for (WheelCollider* w : root.GetComponentsInChildren<WheelCollider>(true)) {
        if (w == front) FrontWheelCollider = w;
        else RearWheelCollider = w;
    }
    FrontWheelController = FrontWheelCollider ? FrontWheelCollider->GetComponent<SimpleWheelController>() : nullptr;
    RearWheelController = RearWheelCollider ? RearWheelCollider->GetComponent<SimpleWheelController>() : nullptr;
    if (FrontWheelController) FrontWheelController->WheelPoint = motorcycleSpecific->FrontWheelPoint;
    for (SimpleWheelController* c : {FrontWheelController.Get(), RearWheelController.Get()})
        if (c) c->ResetWheelCollider();
    maxSpeed = vehicle.MaxSpeed * PlayerStat(StatsList::DrivingMaxSpeed);
    IsInitialized = true;
}

Routine MotorcycleController::SwithDriverModelDelay(bool isGetin, float time) {
    co_await WaitForSeconds{time};
    SwithDriverModel(isGetin);
}

void MotorcycleController::SwithDriverModel(bool isGetin) {
    // The delay may end after the rider has left again, and IsInitialized is false by then.
    riderOnSeat = isGetin && IsInitialized;
    if (riderOnSeat) SeatRider();
    if (!isGetin || !motorcycleSpecific || !motorcycleSpecific->HandsController || !player) return;
    // The hands follow the bones of whatever skin the rider wears now.
    auto bone = [&](const char* name) -> Transform* {
        // The first transform with the name is taken, inactive ones included. A bone not found
        // stays null, and the hands' update skips it.
        for (Transform* t : player->GetComponentsInChildren<Transform>(true))
            if (t->gameObject().Name() == name) return t;
        return nullptr;
    };
    MotorcicleHandsPositionController& h = *motorcycleSpecific->HandsController;
    h.RightArm.Upperarm.bone = bone("RightUpperArm");
    h.RightArm.Forearm.bone = bone("RightForeArm");
    h.LeftArm.Upperarm.bone = bone("LeftUpperArm");
    h.LeftArm.Forearm.bone = bone("LeftForeArm");
    h.spine.spineTransform = bone("Spine");
    h.spine.chestTransform = bone("Chest");
}

bool MotorcycleController::AnyWheelGrounded() const {
    return (FrontWheelCollider && FrontWheelCollider->isGrounded()) || (RearWheelCollider && RearWheelCollider->isGrounded());
}

void MotorcycleController::Inputs(float dt) {
    if (mainDrivableVehicle && mainDrivableVehicle->DeepInWater) {
        // In deep water the throttle is cut and the inputs are not read, so the steering keeps its
        // last value.
        MotorInput = 0;
        DisableEngine();
        return;
    }
    leanInput = Controls::GetAxis("Lean");
    if (crashed) {
        // After a crash the steering drops to zero at once instead of easing back.
        MotorInput = 0;
        steerInput = 0;
    } else {
        MotorInput = ReadThrottle();
        const float h = ReadSteering();
        // Moves towards the stick by a share of the gap, using the speed that DriveStep stored in
        // the previous frame.
        steerInput += (h - steerInput) * two_wheel::SteerFollow(dt, speed, maxSpeed, h == 0);
    }
    const float fwd = MainRigidbody ? MainRigidbody->LocalVelocity().z : 0.0f;
    // A negative throttle means reverse only once the bike has almost stopped; while it still
    // rolls forward it does not count as reversing.
    reversing = MotorInput < 0 && fwd < 0.1f;
}

void MotorcycleController::DriveStep() {
    for (SimpleWheelController* c : {FrontWheelController.Get(), RearWheelController.Get()})
        if (c) c->ResetWheelCollider();
    speed = CalcSpeedKmh();
    const float steer = two_wheel::SteerAngleAt(SteerAngle, steerInput, speed, maxSpeed);
    if (FrontWheelCollider) FrontWheelCollider->steerAngle = steer;
    if (helm) helm->transform().SetLocalEulerAngles(helmStartRotation + Vector3{0, 0, steer * helmAngleMultiplier});
    WheelCollider* rear = RearWheelCollider.Get();
    if (!rear) return;
    if (speed > maxSpeed) {
        // Past the maximum speed the motor only stops pushing; nothing here slows the bike down.
        rear->motorTorque = 0;
    } else if (!reversing) {
        // The gear's effect is kept between 0.1 and 2, so no gear can stall the bike or more than
        // double its torque.
        rear->motorTorque = std::clamp(gearEffect, 0.1f, 2.0f) * std::clamp(MotorInput, 0.0f, 1.0f) * EngineTorque;
        const float v = ReadThrottle();
        // A push added while the game is held would all land on the first step after it.
        if (v > 0 && Time::DeltaTime() > 0 && AnyWheelGrounded() && MainRigidbody && drivableVehicle)
            MainRigidbody->AddForce(MainRigidbody->transform().Forward() *
                                    (1000 * drivableVehicle->Acceleration * PlayerStat(StatsList::CarAcceleration) * v));
    }
    // Comes last so that it replaces the torque set above. Reverse has a quarter of the engine's
    // torque and cuts out at a speed of 10.
    if (reversing) rear->motorTorque = speed > -10 && speed < 10 ? MotorInput * EngineTorque * 0.25f : 0.0f;
}

void MotorcycleController::Braking() {
    isBraking = ApplyTwoWheelBrakes(FrontWheelCollider.Get(), RearWheelCollider.Get(), MotorInput, Brake, reversing);
    // The motorbike's brakes also pull it back along its heading while a wheel grips.
    if (isBraking && AnyWheelGrounded() && MainRigidbody) MainRigidbody->AddForce(MainRigidbody->transform().Forward() * (MotorInput * Brake));
}

void MotorcycleController::Update() {
    if (!IsInitialized) return;
    const float dt = Time::DeltaTime();
    // Must run first: the later steps use the throttle and the reversing flag it sets.
    Inputs(dt);
    DriveStep();
    ShiftGears(MotorInput);
    ProceedEnginePitchSound(MotorInput);
    Braking();
    BrakeEffect();
}

// Mounted, the rider sits astride: his body goes from the side he got on by onto the driver's
// point and rides there until he gets off or is thrown.
void MotorcycleController::SeatRider() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    ::Player* body = pim ? pim->PlayerBody() : nullptr;
    Transform* seat = mainDrivableVehicle ? mainDrivableVehicle->VehiclePoints.DriverPosition.Get() : nullptr;
    // A rider who is still being moved to the bike, or has been detached from it, must not be
    // snapped to the seat.
    if (!body || !seat || pim->MovePlayerToVehicle || body->transform().Parent() != &mainDrivableVehicle->transform()) return;
    body->transform().SetPositionAndRotation(seat->Position(), mainDrivableVehicle->transform().Rotation());
}

// The lean is drawn, not driven: each physics step sees the bike upright (a leaning body would
// lean its suspension too, and the tyres' push would follow it sideways into the turn and set the
// bike weaving), and after the frame's steps the body takes its lean again.
void MotorcycleController::FixedUpdate() {
    if (!IsInitialized || !MainRigidbody || leanShown == 0) return;
    const Vector3 e = MainRigidbody->Rotation().EulerAngles();
    // Takes off exactly what LateUpdate added and keeps any roll from the physics. Clearing
    // leanShown afterwards makes a second physics step in the same frame leave the body as it is.
    MainRigidbody->MoveRotation(Quaternion::Euler(e.x, e.y, two_wheel::WrapAngle(e.z) - leanShown));
    leanShown = 0;
}

void MotorcycleController::LateUpdate() {
    if (IsInitialized && riderOnSeat && !throwing) SeatRider();
    if (!IsInitialized || !MainRigidbody || !AnyWheelGrounded()) return;
    Transform& t = MainRigidbody->transform();
    // A bike on its side or upside down gets no lean.
    if (t.Up().y <= 0) return;
    const Vector3 e = MainRigidbody->Rotation().EulerAngles();
    const float target = two_wheel::LeanTargetRoll(steerInput, leanAngle, speed, maxSpeed, speedToNextGear);
    // Separates the real roll from the drawn part, which is still included if no physics step ran
    // since the last frame; otherwise the lean would be added twice.
    const float physicsRoll = two_wheel::WrapAngle(e.z) - leanShown;
    const float current = physicsRoll + lean;
    const float d = two_wheel::WrapAngle(target - current);
    // With a target of -20, no roll and a frame of 0.02, the lean goes to -1.6, then about -3.07,
    // and so on.
    const float next = lean + d * std::clamp(4 * Time::DeltaTime(), 0.0f, 1.0f);
    // A value that is not finite would stay in lean for good, so it is dropped before being
    // stored.
    if (!std::isfinite(next)) return;
    lean = next;
    MainRigidbody->MoveRotation(Quaternion::Euler(e.x, e.y, physicsRoll + lean));
    leanShown = lean;
}

void MotorcycleController::DropFromSpeed(float relativeSpeed) {
    const bool front = FrontWheelCollider && FrontWheelCollider->isGrounded();
    const bool rear = RearWheelCollider && RearWheelCollider->isGrounded();
    if (two_wheel::ThrowsRider(relativeSpeed, ThrowOffSpeed, front, rear)) DropFrom();
}

void MotorcycleController::DropFrom() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    // One throw at a time, and only while getting out is possible and this component is active to
    // run the coroutine.
    if (throwing || !pim || !pim->IsPossibleGetOut() || !IsActiveAndEnabled()) return;
    throwing = true;
    // Cleared before the coroutine starts, so LateUpdate does not put the rider back on the seat.
    riderOnSeat = false;
    StartCoroutine(ThrowRider());
}

Routine MotorcycleController::ThrowRider() {
    // One throw per impact: the pass ends once the rider is off (DeInit clears IsInitialized) and
    // yields between passes so a refused get-out never spins within a frame.
    while (IsInitialized) {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        ::Player* body = pim ? pim->PlayerBody() : nullptr;
        if (pim && body && pim->IsPossibleGetOut()) {
            const Vector3 push = MainRigidbody ? MainRigidbody->Velocity() : Vector3::Zero();
            // He is raised by one unit and detached before becoming a ragdoll, so he starts above
            // the bike and is not carried along by it, while the push gives him its velocity.
            body->transform().SetPosition(body->transform().Position() + Vector3::Up());
            body->transform().SetParent(nullptr);
            pim->ResetCharacterHipsPlace();
            body->ReplaceOnRagdoll(true, push, false);
            if (MainRigidbody) MainRigidbody->SetConstraints(kFreezeNone);
            // Asked for last, once he is already a ragdoll; the flag tells the manager that this
            // is the thrown kind of exit.
            pim->GetOutFromVehicle(true);
        }
        co_await WaitForSeconds{0.05f};
    }
    throwing = false;
}

void MotorcycleController::DeInit(std::function<void()> callbackAfterDeInit) {
    if (helm) helm->transform().SetLocalEulerAngles(helmStartRotation);
    if (FrontWheelController) FrontWheelController->WheelPoint = nullptr;
    if (Rigidbody* rb = MainRigidbody.Get()) {
        rb->SetCenterOfMass(primordialCenterOfMass);
        rb->ResetInertiaTensor();
    }
    riderOnSeat = false;
    MotorInput = 0;
    // Torque off and both brakes on, so that the empty bike does not roll away.
    if (RearWheelCollider) RearWheelCollider->motorTorque = 0;
    if (FrontWheelCollider) FrontWheelCollider->brakeTorque = Brake;
    if (RearWheelCollider) RearWheelCollider->brakeTorque = Brake;
    // Also ends the loop in ThrowRider, which then lets a later throw begin.
    IsInitialized = false;
    CarController::DeInit(std::move(callbackAfterDeInit));
}
