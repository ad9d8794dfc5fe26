/*
 * Runs a bicycle from mounting to throwing the rider: Update turns the axes into pedalling,
 * steering, leaning and braking, and LateUpdate holds the rider on the saddle and the bike
 * upright. The controller and its seat component share the crashed flag, which blocks pedals and
 * steering both while the rider sits down and after he is thrown. Obstacles and hard impacts all
 * end in DropFrom, which starts a coroutine that keeps trying to get the rider off until the
 * controller is shut down.
 */
#include "vehicles/BikeController.h"

#include <algorithm>
#include <cmath>

#include "character/Player.h"
#include "character/StatsManager.h"
#include "controls/Controls.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/MotorcycleController.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/TwoWheelBrakes.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

namespace {
float PlayerStat(StatsList stat) {
    StatsManager* stats = StatsManager::Instance();
    return stats ? stats->GetPlayerStat(stat) : 1.0f;
}

CharacterStat* RiderStamina(HitEntity* rider) {
    // The rider's own; a rider without stats pedals on the player's.
    auto* player = dynamic_cast<::Player*>(rider);
    // A Player whose PlayerStats() is null gives null here, with no fallback to the shared
    // instance; callers then skip the stamina cost.
    StatsManager* stats = player ? player->PlayerStats() : StatsManager::Instance();
    return stats ? &stats->stamina : nullptr;
}

bool InVehicle() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    return pim && pim->inVehicle;
}
}  // namespace

// ---- trigger

void BikeTrigger::Awake() {
    if (collisionSensorLayerNumber < 0) collisionSensorLayerNumber = LayerMask::NameToLayer("CollisionSensor");
}

// The search starts at the parent, and the controller is read at this moment, so Init has to run
// again if the vehicle gets another one.
void BikeTrigger::Init() {
    Transform* parent = transform().Parent();
    auto* body = parent ? parent->GetComponentInParent<DrivableVehicle>() : nullptr;
    controller = body ? body->controller : nullptr;
}

void BikeTrigger::OnTriggerEnter(Collider& other) {
    if (other.GetComponentInParent<::Player>() || other.gameObject().Layer() == collisionSensorLayerNumber) return;
    // Zones (sound, water, quest areas) are no obstacle: only something solid throws the rider.
    if (other.IsTrigger()) return;
    // The bike's own colliders are no obstacle.
    if (Transform* parent = transform().Parent(); parent && other.transform().IsChildOf(parent->Root())) return;
    if (InVehicle() && controller && controller->IsActiveAndEnabled()) controller->DropFrom();
}

// ---- bicycle controller

void BikeController::Init(DrivableVehicle& vehicle) {
    VehicleController::Init(vehicle);
    IsInitialized = false;
    if (Rigidbody* rb = MainRigidbody.Get()) {
        // Without this the two-wheeled body could roll over sideways. ThrowRider and DeInit
        // release it again.
        rb->SetConstraints(kFreezeRotationZ);
        rb->SetMass(500);
        rb->SetMaxAngularVelocity(2);
    }
    mainDrivableVehicle = &vehicle;
    FrontWheelCollider = RearWheelCollider = nullptr;
    WheelCollider* front = nullptr;
    GameObject& root = MainRigidbody ? MainRigidbody->gameObject() : vehicle.gameObject();
    if (auto* steering = root.GetComponentInChildren<SteeringWheels>(true); steering && !steering->Wheels.empty())
        front = steering->Wheels.front().Get();
    // The first steering wheel is the front one and any other collider becomes the rear, the last
    // one found winning. Without SteeringWheels the front stays null, which the other methods
    // allow for.
    for (WheelCollider* w : root.GetComponentsInChildren<WheelCollider>(true)) {
        if (w == front) FrontWheelCollider = w;
        else RearWheelCollider = w;
    }
    throwing = false;
    crashed = false;
    // Must follow the reset of crashed above: the seat's Init sets it to true again, so that input
    // stays blocked until the rider sits.
    if (auto* seat = GetComponent<BikeAnimatorController>()) {
        auto* bike = dynamic_cast<DrivableBike*>(&vehicle);
        seat->Init(bike ? bike->animator.Get() : nullptr);
    }
    maxSpeed = vehicle.MaxSpeed * PlayerStat(StatsList::DrivingMaxSpeed);
    IsInitialized = true;
}

bool BikeController::AnyWheelGrounded() const {
    return (FrontWheelCollider && FrontWheelCollider->isGrounded()) || (RearWheelCollider && RearWheelCollider->isGrounded());
}

// Only motion along the bike's nose counts, so a sideways slide adds nothing and rolling back is
// negative: 10 m/s forward gives 36 km/h.
float BikeController::CalcSpeedKmh() const {
    return MainRigidbody ? Vector3::Dot(MainRigidbody->Velocity(), MainRigidbody->transform().Forward()) * 3.6f : 0.0f;
}

void BikeController::Inputs(float dt) {
    leanInput = Controls::GetAxis("Lean");
    if (Controls::GetButtonDown("Jump")) Jump();
    if (crashed) {
        MotorInput = 0;
        steerInput = 0;
    } else {
        MotorInput = Controls::GetAxis("Vertical");
        const float h = Controls::GetAxis("Horizontal");
        // Letting go straightens the bars at once, while turning moves by at most 2 per second:
        // from 0 to full lock takes half a second, or 0.04 per frame of 0.02 s.
        if (h == 0) steerInput = 0;
        else steerInput += std::clamp(h - steerInput, -2 * dt, 2 * dt);
    }
    const float fwd = MainRigidbody ? MainRigidbody->LocalVelocity().z : 0.0f;
    // Pulling back while still rolling forward is not reversing yet; the bike has to be moving
    // backwards first.
    reversing = MotorInput < 0 && fwd < 0;
}

void BikeController::ProceedStamina(float dt) {
    CharacterStat* stamina = RiderStamina(player.Get());
    if (!stamina) return;
    // Pedalling forward costs one point of stamina per second. Coasting or pulling back costs
    // nothing and runs the stat's own step instead.
    if (MotorInput <= 0) stamina->DoFixedUpdate();
    else stamina->Change(-dt);
    // Tested after the charge, so the frame that reaches the floor already loses its drive.
    // Reverse input is left alone.
    if (stamina->Current <= StaminaFloor && MotorInput > 0) MotorInput = 0;
}

void BikeController::Lean() {
    // Needs forward pedalling as well as the axis, so a rider out of stamina cannot pull a
    // wheelie. An axis of 0.5 gives a torque of 2500.
    if (std::fabs(leanInput) > 0.3f && MotorInput > 0 && MainRigidbody)
        MainRigidbody->AddRelativeTorque(Vector3::Right() * (leanInput * LeanTorque));
}

void BikeController::Drive() {
    Speed = CalcSpeedKmh();
    if (FrontWheelCollider) FrontWheelCollider->steerAngle = steerInput * SteerAngle;
    WheelCollider* rear = RearWheelCollider.Get();
    if (!rear) return;
    // Above the top speed the torque has to be set to 0, since the collider would keep its last
    // value.
    if (Speed > maxSpeed) rear->motorTorque = 0;
    else if (!reversing) rear->motorTorque = std::clamp(MotorInput, 0.0f, 1.0f) * EngineTorque;
    // Reverse is weak and slow: full back input gives -1 * 1500 / 5 = -300, and nothing once the
    // bike rolls back at 10 km/h or more.
    if (reversing) rear->motorTorque = Speed > -10 && Speed < 10 ? MotorInput * EngineTorque / 5 : 0.0f;
}

void BikeController::Braking() {
    brakingNow = ApplyTwoWheelBrakes(FrontWheelCollider.Get(), RearWheelCollider.Get(), MotorInput, Brake, reversing);
}

void BikeController::Jump() {
    // Tested before the stamina is charged, so a press in the air costs nothing.
    if (!RearWheelCollider || !RearWheelCollider->isGrounded() || !MainRigidbody) return;
    if (CharacterStat* stamina = RiderStamina(player.Get())) stamina->Change(-JumpStamina);
    MainRigidbody->AddForce(Vector3::Up() * JumpForce);
}

void BikeController::Update() {
    if (!IsInitialized) return;
    const float dt = Time::DeltaTime();
    Inputs(dt);
    // Belongs between Inputs, which sets MotorInput, and Lean, Drive and Braking, which use it,
    // because it may set it to 0.
    ProceedStamina(dt);
    Lean();
    Drive();
    Braking();
}

void BikeController::LateUpdate() {
    if (!IsInitialized || !MainRigidbody) return;
    auto* seat = GetComponent<BikeAnimatorController>();
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    ::Player* body = pim ? pim->PlayerBody() : nullptr;
    Transform* point = mainDrivableVehicle ? mainDrivableVehicle->VehiclePoints.DriverPosition.Get() : nullptr;
    // Sat down, the rider rides on the saddle until he gets off or is thrown.
    if (seat && seat->Seated() && !throwing && body && point && !pim->MovePlayerToVehicle &&
        body->transform().Parent() == &mainDrivableVehicle->transform())
        body->transform().SetPositionAndRotation(point->Position(), mainDrivableVehicle->transform().Rotation());
    // In the air the roll is left to physics.
    if (!AnyWheelGrounded()) return;
    const Vector3 e = transform().EulerAngles();
    // Only the roll is cleared; pitch and heading stay, so slopes and wheelies still tilt the
    // bike.
    MainRigidbody->MoveRotation(Quaternion::Euler(e.x, e.y, 0));
}

void BikeController::DropFromSpeed(float relativeSpeed) {
    const bool front = FrontWheelCollider && FrontWheelCollider->isGrounded();
    const bool rear = RearWheelCollider && RearWheelCollider->isGrounded();
    if (two_wheel::ThrowsRider(relativeSpeed, ThrowOffSpeed, front, rear)) DropFrom();
}

void BikeController::DropFrom() {
    // The flag lets one throw run at a time, since a trigger and an impact can both report the
    // same crash.
    if (throwing || !IsActiveAndEnabled()) return;
    throwing = true;
    StartCoroutine(ThrowRider());
}

// Ends only when IsInitialized turns false, as DeInit makes it. Until then throwing stays true,
// which also stops LateUpdate from pulling the rider back to the saddle.
Routine BikeController::ThrowRider() {
    crashed = true;
    co_await WaitForSeconds{0.05f};
    // Each pass waits: a get-out refused now is tried again next time, never within one frame.
    while (IsInitialized) {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        ::Player* body = pim ? pim->PlayerBody() : nullptr;
        if (pim && body && pim->IsPossibleGetOut() && mainDrivableVehicle) {
            const float upY = transform().Up().y;
            // Read before the rider leaves, so the ragdoll flies on with the bike's speed.
            const Vector3 push = MainRigidbody ? MainRigidbody->Velocity() : Vector3::Zero();
            Transform& bike = mainDrivableVehicle->transform();
            // An up.y below 0.4 means the bike is tipped more than about 66 degrees; the rider
            // then starts 4 units above it instead of 2.
            body->transform().SetPosition(bike.Position() + Vector3::Up() * (upY < 0.4f ? 4.0f : 2.0f));
            body->transform().SetParent(nullptr);
            pim->SwitchSkeletons(false, false);
            body->ResetRotation();
            body->ReplaceOnRagdoll(true, push, false);
            if (MainRigidbody) MainRigidbody->SetConstraints(kFreezeNone);
            if (GameObject* ragdoll = body->CurrentRagdoll()) {
                const Vector3 e = ragdoll->transform().EulerAngles();
                ragdoll->transform().SetEulerAngles({e.x, e.y, 0});
            }
            pim->GetOutFromVehicle(true);
        }
        co_await WaitForSeconds{0.05f};
    }
    throwing = false;
}

void BikeController::DeInit(std::function<void()> callbackAfterDeInit) {
    if (Rigidbody* rb = MainRigidbody.Get()) {
        rb->SetConstraints(kFreezeNone);
        rb->SetCenterOfMass(primordialCenterOfMass);
        rb->ResetInertiaTensor();
    }
    MotorInput = 0;
    // The wheels are set for parking, no drive and full brake, before their references are dropped
    // below; afterwards they could not be reached.
    if (RearWheelCollider) RearWheelCollider->motorTorque = 0;
    if (FrontWheelCollider) FrontWheelCollider->brakeTorque = Brake;
    if (RearWheelCollider) RearWheelCollider->brakeTorque = Brake;
    FrontWheelCollider = RearWheelCollider = nullptr;
    if (auto* seat = GetComponent<BikeAnimatorController>()) seat->DeInit();
    // Stops Update and LateUpdate, and lets a running ThrowRider leave its loop at its next check.
    IsInitialized = false;
    VehicleController::DeInit(std::move(callbackAfterDeInit));
}

// ---- seated pose

void BikeAnimatorController::Init(Animator* bodyAnimator) {
    // Everything starts over, because the same component serves one ride after another; a sit left
    // true would keep Sitting from starting again.
    tweakingTimer = 0;
    sit = false;
    seated = false;
    isTweaking = false;
    active = true;
    animator = bodyAnimator;
    playerInteractionsManager = PlayerInteractionsManager::Instance();
    bikeController = GetComponent<BikeController>();
    if (bikeController) bikeController->crashed = true;  // no pedalling until seated
    if (animator) animator->SetEnabled(true);
}

void BikeAnimatorController::DeInit() {
    if (animator) {
        animator->Rebind();
        animator->SetEnabled(false);
    }
    sit = false;
    seated = false;
    isTweaking = false;
    active = false;
}

void BikeAnimatorController::Update() {
    if (!active || !bikeController) return;
    // sit latches, so Sitting starts once per ride although this test runs every frame.
    if (InVehicle() && !sit) {
        sit = true;
        StartCoroutine(Sitting());
    }
    const BikeController& c = *bikeController;
    // Maps steering from -1..1 to 0..1: full left is 0, straight is 0.5, full right is 1.
    SetSteer((c.steerInput + 1) * 0.5f);
    // The cast cuts towards zero, so 0.6 gives 0 and only full input gives 1 or -1.
    SetDirection(static_cast<int>(c.MotorInput));
    // Scales speed so that the top speed reads 4: 90 of 180 km/h gives 2. A zero or infinite top
    // speed gives 0 instead of a bad division.
    SetSpeed(c.maxSpeed > 0 && std::isfinite(c.maxSpeed) ? c.Speed * 4 / c.maxSpeed : 0.0f);
    SetRevers(c.reversing);
}

Routine BikeAnimatorController::Sitting() {
    isTweaking = true;
    // Slightly longer than the 0.3 s LateUpdate needs to blend the skeletons, so the blend is
    // meant to finish before the enter animation starts.
    co_await WaitForSeconds{2 * Time::DeltaTime() + 0.3f};
    SetEnter(true);
    co_await WaitForSeconds{TimeToSit};
    SetSit(true);
    seated = true;
    // Pedals and steering open here, about 0.8 s after Sitting began with the default TimeToSit.
    if (bikeController) bikeController->crashed = false;
}

void BikeAnimatorController::LateUpdate() {
    if (!isTweaking) return;
    tweakingTimer += Time::DeltaTime();
    PlayerInteractionsManager* pim = playerInteractionsManager.Get();
    // Moves the skeleton on each frame while the blend lasts; after 0.3 s SwitchSkeletons takes
    // over and the timer is cleared for the next ride.
    if (pim) pim->TweakingSkeleton(pim->characterHips.Get(), pim->driverHips.Get(), pim->TweakingTic);
    if (tweakingTimer >= 0.3f) {
        if (pim) pim->SwitchSkeletons(true, true);
        tweakingTimer = 0;
        isTweaking = false;
    }
}

void BikeAnimatorController::SetSteer(float v) {
    if (animator) animator->SetFloat("Steer", v);
}
void BikeAnimatorController::SetDirection(int v) {
    if (animator) animator->SetInteger("Direction", v);
}
void BikeAnimatorController::SetSpeed(float v) {
    if (animator) animator->SetFloat("Speed", std::isfinite(v) ? v : 0.0f);
}
void BikeAnimatorController::SetRevers(bool v) {
    if (animator) animator->SetBool("Revers", v);
}
void BikeAnimatorController::SetSit(bool v) {
    if (animator) animator->SetBool("Sit", v);
}
void BikeAnimatorController::SetEnter(bool v) {
    if (animator) animator->SetBool("Enter", v);
}
