#include "character/AnimationController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "camera/CameraManager.h"
#include "character/AnimatorParameters.h"
#include "character/ClimbingSensors.h"
#include "character/Human.h"
#include "character/Player.h"
#include "character/WaterSensor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "framework/PoolManager.h"

using engine::Quaternion;
using engine::Vector3;
namespace P = AnimatorParameters;

namespace {
constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();
}

// The rope link is copy-constructed so that a template's own rope is re-pointed at the copy's.
AnimationController::AnimationController(const AnimationController& other) : engine::Behaviour(other), rope(other.rope) {
    // Settings only: links and working state are found again by the copy.
    jumpPower = other.jumpPower;
    airSpeed = other.airSpeed;
    ClimbingSpeed = other.ClimbingSpeed;
    airControl = other.airControl;
    gravityMultiplier = other.gravityMultiplier;
    moveToSprintMultiplier = other.moveToSprintMultiplier;
    moveSpeedMultiplier = other.moveSpeedMultiplier;
    animSpeedMultiplier = other.animSpeedMultiplier;
    useGravityMults = other.useGravityMults;
    jumpGravityMultiplier = other.jumpGravityMultiplier;
    fallGravityMultiplier = other.fallGravityMultiplier;
    MaxFallSpeed = other.MaxFallSpeed;
    jumpToFallSpeed = other.jumpToFallSpeed;
    fallToGlideSpeed = other.fallToGlideSpeed;
    advancedSettings = other.advancedSettings;
    useSuperheroLandings = other.useSuperheroLandings;
    useRope = other.useRope;
    EnableClimbWalls = other.EnableClimbWalls;
    RDCollInvulOnFly = other.RDCollInvulOnFly;
    EnableClimbOverObstacles = other.EnableClimbOverObstacles;
    ObstaclesLayerMask = other.ObstaclesLayerMask;
    WallsLayerMask = other.WallsLayerMask;
    ClimbingForwardSpeed = other.ClimbingForwardSpeed;
    JumpOffTheWallForce = other.JumpOffTheWallForce;
    climbDotParameter = other.climbDotParameter;
    UseSuperFly = other.UseSuperFly;
    UseRopeWhileFlying = other.UseRopeWhileFlying;
    SuperFlyDefaultSpeed = other.SuperFlyDefaultSpeed;
    SuperFlySpeed = other.SuperFlySpeed;
    SuperFlyBackwardsSpeed = other.SuperFlyBackwardsSpeed;
    SuperFlyStrafeSpeed = other.SuperFlyStrafeSpeed;
    SuperFlyDefaultSprintSpeed = other.SuperFlyDefaultSprintSpeed;
    SuperFlySprintSpeed = other.SuperFlySprintSpeed;
    FlyRotationLerpMult = other.FlyRotationLerpMult;
    MaxAngleNearTheGround = other.MaxAngleNearTheGround;
    RDExpInvulOnFly = other.RDExpInvulOnFly;
    KeepFlyingAfterRagdoll = other.KeepFlyingAfterRagdoll;
    FlyInputsCD = other.FlyInputsCD;
    superheroAirSpeed = other.superheroAirSpeed;
    superheroFastAirSpeed = other.superheroFastAirSpeed;
    MinHeightForGlide = other.MinHeightForGlide;
    maxGlideAngle = other.maxGlideAngle;
    SmashOffset = other.SmashOffset;
    SmashPrefab = other.SmashPrefab;
    meleeWeaponAttackSpeedMultipler = other.meleeWeaponAttackSpeedMultipler;
    MaxHigh = other.MaxHigh;
    OverHighDamagePerTic = other.OverHighDamagePerTic;
}

// ---------------------------------------------------------------------------------------------
// Initialisation

void AnimationController::Initialization() {
    ComponentInitialize();
    SetUpAnimator();
    if (CameraManager* cm = CameraManager::Instance(); cm && cm->UnityCamera)
        cameraTransform = engine::Ref<engine::Transform>(&cm->UnityCamera->transform());
}

void AnimationController::ComponentInitialize() {
    engine::GameObject& go = gameObject();
    rbody = engine::Ref<engine::Rigidbody>(go.GetComponent<engine::Rigidbody>());
    if (rbody) defaultDrag = rbody->Drag();
    coll = engine::Ref<engine::Collider>(go.GetComponent<engine::Collider>());
    player = engine::Ref<Player>(go.GetComponentInParent<Player>());
    if (!surfaceSensor) surfaceSensor = engine::Ref<SurfaceSensor>(go.GetComponentInChildren<SurfaceSensor>());
    isPlayer = static_cast<bool>(player);
    if (!MainAnimator) MainAnimator = engine::Ref<engine::Animator>(go.GetComponentInChildren<engine::Animator>());
    if (!climbingSensors) climbingSensors = engine::Ref<ClimbingSensors>(go.GetComponentInChildren<ClimbingSensors>());
    capsule = engine::Ref<engine::CapsuleCollider>(dynamic_cast<engine::CapsuleCollider*>(coll.Get()));
    if (capsule) {
        originalHeight = capsule->Height();
        capsule->SetCenter(Vector3(0, originalHeight * 0.5f, 0));
    } else {
        engine::Log::Error(" collider cannot be cast to CapsuleCollider");
    }
    animatorHashesReady_ = true;  // the ids are compile-time constants (AnimatorParameters.h)
}

void AnimationController::SetUpAnimator() {
    engine::GameObject& go = gameObject();
    if (auto* own = go.GetComponent<engine::Animator>()) MainAnimator = engine::Ref<engine::Animator>(own);
    for (auto* a : go.GetComponentsInChildren<engine::Animator>(true)) {
        if (a == MainAnimator.Get() || !a->HasAvatar()) continue;
        if (MainAnimator) MainAnimator->SetAvatar(a->GetAvatar());
        engine::Destroy(a);
        break;
    }
    UpdatePlayerStats();
}

// ---------------------------------------------------------------------------------------------
// One step

void AnimationController::FixedUpdate() {
    FUCounts += 1;
    if (UseSuperFly) AutoResetButtonsState(FlyInputs, FlyInputsCDstart, FlyInputsCD);
}

void AnimationController::Move(const Input& in) {
    if (!MainAnimator) return;
    input = in;
    if (isPlayer) ManageSuperFlying();
    UpdateAnimState();
    if (!IsSuperFlying) CheckForObstacles();
    lookPos = input.lookPos;
    if (rbody) velocity = rbody->Velocity();
    ConvertMoveInput();
    TurnTowardsCameraForward();
    ScaleCapsule();
    ApplyExtraTurnRotation();
    AnimOnGroundCheck();
    SetFriction();
    if (!AnimOnGround && !Swimming()) {
        if (!(isPlayer && IsSuperFlying)) HandleAirborneVelocities();
    } else if (ShouldStickToTheGround()) {
        if (!(isPlayer && IsSuperFlying)) HandleGroundedVelocities();
    }
    if (isPlayer && EnableClimbWalls && !IsSuperFlying) WallClimbCheck();
    if (isPlayer && (useRope || (IsSuperFlying && UseRopeWhileFlying)) && !(animState == AnimState::Fly && input.sprint))
        HandleRopeStage();
    UpdateAnimator();
    if (rbody) rbody->SetVelocity(velocity);
}

void AnimationController::UpdateAnimState() {
    AnimState candidate = defAnimState;
    if (defAnimState == AnimState::Fly && !IsSuperFlying) {
        defAnimState = AnimState::Move;
        candidate = AnimState::Fly;
    } else if (defAnimState == AnimState::Move && IsSuperFlying) {
        defAnimState = AnimState::Fly;
        candidate = AnimState::Fly;
    }
    const bool flying = animState == AnimState::Fly || animState == AnimState::FlyAim;
    switch (animState) {
        case AnimState::Move:
        case AnimState::MoveAim:
        case AnimState::Crouch:
        case AnimState::Fly:
        case AnimState::FlyAim:
            if (input.die) animState = AnimState::Death;
            else if (!flying && input.crouch) animState = AnimState::Crouch;
            else if (input.AttackState.Aim) animState = flying ? AnimState::FlyAim : AnimState::MoveAim;
            else animState = candidate;
            break;
        case AnimState::Death:
            if (input.reset) animState = candidate;
            break;
        case AnimState::Jump:
            if (IsSuperFlying) animState = AnimState::Fly;
            break;
        default:
            break;  // obstacles, walls and vehicles end their own states
    }
}

void AnimationController::ConvertMoveInput() {
    if (!input.sprint) {
        input.camMove *= moveToSprintMultiplier;
        input.inputMove *= moveToSprintMultiplier;
    }
    Vector3 local = transform().InverseTransformDirection(input.camMove);
    if (input.AttackState.Aim || (IsSuperFlying && !input.sprint)) {
        strafeAmount = input.inputMove.x;
        turnAmount = 0;
        forwardAmount = input.inputMove.y;
    } else {
        forwardAmount = local.z;
        turnAmount = std::atan2(local.x, local.z);
        strafeAmount = local.x;
    }
}

void AnimationController::TurnTowardsCameraForward() {
    if (std::fabs(forwardAmount) >= 0.01f) return;
    Vector3 local = transform().InverseTransformDirection(lookPos - transform().Position());
    float angle = std::atan2(local.x, local.z) * engine::Mathf::Rad2Deg;
    if (std::fabs(angle) > advancedSettings.autoTurnThresholdAngle)
        turnAmount += angle * advancedSettings.autoTurnSpeed * 0.001f;
}

void AnimationController::ScaleCapsule() {
    if (!capsule) return;
    const bool onGround = AnimOnGround;
    float factor = 1;
    if (animState == AnimState::Crouch && onGround) factor = advancedSettings.crouchHeightFactor;
    else if (animState == AnimState::Fly || animState == AnimState::FlyAim) factor = advancedSettings.FlyHeightFactor;
    const float target = originalHeight * factor;
    const float dt = engine::Time::DeltaTime();
    if (std::fabs(capsule->Height() - target) > 0.01f)
        capsule->SetHeight(engine::Mathf::MoveTowards(capsule->Height(), target, 4 * dt));
    const Vector3 centre = Vector3::Up() * (target * 0.5f);
    if ((capsule->Center() - centre).SqrMagnitude() >= 1e-10f)
        capsule->SetCenter(Vector3::MoveTowards(capsule->Center(), centre, 2 * dt));
}

void AnimationController::ApplyExtraTurnRotation() {
    if (animState != AnimState::Move && animState != AnimState::Crouch && animState != AnimState::Fly) return;
    const auto& a = advancedSettings;
    float speed = a.stationaryTurnSpeed + (a.movingTurnSpeed - a.stationaryTurnSpeed) * engine::Mathf::Clamp01(forwardAmount);
    transform().Rotate(Vector3::Up(), turnAmount * speed * engine::Time::DeltaTime());
}

bool AnimationController::Swimming() const { return player && player->IsSwiming; }

bool AnimationController::ShouldStickToTheGround() const {
    return animState != AnimState::Jump && animState != AnimState::WallClimb && animState != AnimState::Fly &&
           animState != AnimState::FlyAim && !ropeIsActive && !Swimming();
}

void AnimationController::AnimOnGroundCheck() {
    if (animState == AnimState::Obstacle) return;
    if (Swimming() && !ropeIsActive) {
        if (rbody) rbody->SetUseGravity(false);
        animState = AnimState::Move;
        SetGliding(false);
    }
    const bool wasOnGround = AnimOnGround;
    bool sample = true;
    if (velocity.y < jumpPower * 0.5f) {
        AnimOnGround = false;
        if (!IsSuperFlying && !Swimming() && rbody) rbody->SetUseGravity(true);
    } else if (!IsSuperFlying) {
        sample = false;  // rising fast: the ground flag stays as it was
    } else {
        AnimOnGround = false;
    }
    if (sample) {
        AnimOnGround = surfaceSensor && surfaceSensor->AboveGround();
        if (!AnimOnGround) {
            lastAirTime = engine::Time::GameTime();
        } else {
            if (ShouldStickToTheGround() && !IsSuperFlying) {
                engine::Transform& t = transform();
                bool held = false;
                if (velocity.y <= 0 && rbody &&
                    !engine::Physics::Raycast(t.Position(), t.Forward(), 0.7f, advancedSettings.GroundLayerMask)) {
                    held = true;
                    float stepSpeed = std::max(Vector3::Dot(velocity, t.Forward()), 0.1f);
                    const float ground = surfaceSensor->CurrGroundSurfaceHeight();
                    if (std::fabs(ground - t.Position().y) > 0.2f) stepSpeed = std::max(stepSpeed, advancedSettings.groundStickyEffect);
                    Vector3 pos = rbody->Position();
                    Vector3 target(pos.x, ground, pos.z);
                    rbody->MovePosition(Vector3::MoveTowards(
                        pos, target, stepSpeed * engine::Time::DeltaTime() * advancedSettings.groundStickyEffect));
                    Quaternion yaw = Quaternion::Euler(0, t.EulerAngles().y, 0);
                    rbody->MoveRotation(yaw);
                    if (isPlayer) t.SetRotation(yaw);
                }
                SetGliding(false);
                // Held by the snapping, not by gravity. When something in front stops the snap
                // (a body landing against a wall), gravity stays on so the body still settles
                // instead of hovering above the ground.
                if (rbody && held) rbody->SetUseGravity(false);
            }
            if (animState == AnimState::Jump) animState = defAnimState;
        }
    }
    // Landing: once, on the step the flag turns on (a fast rise keeps the flag, so no landing).
    if (AnimOnGround && !wasOnGround && !IsSuperFlying && OnFallImpactCallback) {
        OnFallImpactCallback(prevFallVelocity);
        velocity.x = velocity.z = 0;
    }
    if (FUCounts >= 5) {
        prevFallVelocity = transform().InverseTransformDirection(velocity);
        FUCounts = 0;
    }
}

void AnimationController::SetFriction() {
    if (!coll) return;
    if (AnimOnGround && !IsSuperFlying && input.camMove.Magnitude() < kSmallestFloat) {
        coll->SetMaterial(advancedSettings.highFrictionMaterial);
    } else {
        coll->SetMaterial(advancedSettings.zeroFrictionMaterial);
        if (rbody) rbody->SetConstraints(engine::kFreezeRotationX | engine::kFreezeRotationZ);
    }
}

void AnimationController::HandleGroundedVelocities() {
    velocity.y = 0;
    if (input.camMove.Magnitude() < kSmallestFloat) velocity.x = velocity.z = 0;
    if (input.jump && CanJump()) {
        JumpEvent.Raise();
        AnimOnGround = false;
        animState = AnimState::Jump;
        velocity = Vector3(input.camMove.x * airSpeed, jumpPower, input.camMove.z * airSpeed);
    }
    if (CharacterModel) CharacterModel->transform().SetLocalRotation(Quaternion::Identity());
}

bool AnimationController::CanJump() const {
    if (!MainAnimator || !MainAnimator->GetCurrentAnimatorStateInfo(BaseLayer).IsName("Grounded")) return false;
    if (!(engine::Time::GameTime() > lastAirTime + advancedSettings.jumpRepeatDelayTime)) return false;
    if (coll) {
        Vector3 top = coll->GetBounds().Max() - transform().Up() * 0.2f;
        if (engine::Physics::Raycast(top, transform().Up(), 0.7f, advancedSettings.GroundLayerMask)) return false;
    }
    return animState == AnimState::Move || animState == AnimState::Jump || animState == AnimState::WallClimb ||
           animState == AnimState::GetInOutVehicle;
}

float AnimationController::BodyMass() const {
    if (auto* human = gameObject().GetComponent<Human>())
        if (auto* body = human->MainRigidbody()) return body->Mass();
    return rbody ? rbody->Mass() : 1.0f;
}

void AnimationController::HandleAirborneVelocities() {
    const bool gravity = !ropeIsActive && animState != AnimState::WallClimb;
    if (gravity && rbody) rbody->SetUseGravity(true);
    const float dt = engine::Time::DeltaTime();
    if (useGravityMults) {
        gravityMultiplier = animState == AnimState::Move ? fallGravityMultiplier : jumpGravityMultiplier;
    } else {
        Vector3 target = input.camMove * airSpeed;
        float f = engine::Mathf::Clamp01(dt * airControl);
        velocity.x += (target.x - velocity.x) * f;
        velocity.z += (target.z - velocity.z) * f;
    }
    if (rbody && rbody->UseGravity()) {
        Vector3 g = engine::Physics::Gravity();
        rbody->AddForce((g * gravityMultiplier - g) * BodyMass());
    }
    if (isPlayer) {
        velocity += transform().Forward() * 0.1f;
        const float fall = rbody ? -rbody->Velocity().y : 0.0f;
        if (fall > jumpToFallSpeed && animState == AnimState::Jump) animState = AnimState::Move;
        SetGliding(fall > fallToGlideSpeed && EnoughHeightForGlide());
        velocity.y = std::max(velocity.y, -MaxFallSpeed);
    }
}

// ---------------------------------------------------------------------------------------------
// Reset

void AnimationController::Reset() {
    if (MainAnimator) MainAnimator->StopPlayback();
    input.AttackState.Aim = false;
    input.crouch = input.jump = input.die = input.shootRope = false;
    AnimOnGround = true;
    animState = defAnimState;
    SetHasWall(false);
    strafeAmount = forwardAmount = turnAmount = 0;
    velocity = prevFallVelocity = Vector3::Zero();
    if (surfaceSensor) surfaceSensor->SetAboveGround(true);
    if (IsSuperFlying) {
        // Without the flight's own stop, its protections against knock-downs, the drag and the
        // effects' stop event would leak past the reset.
        StopSuperFlying();
        if (StopSuperFlyBookkeeping) StopSuperFlyBookkeeping();
    }
    Move(input);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool AnimationController::CanShootInCurrentState() const {
    if (ropeIsActive || animState == AnimState::WallClimb) return false;
    return IsSuperFlying || Swimming() || AnimOnGround;
}

bool AnimationController::NeedSpeedCheckInCurrentState() const {
    return !IsSuperFlying && !useSuperheroLandings && !useRope && AnimOnGround && isGetinOutState;
}

bool AnimationController::NeedCollisionCheckInCurrentState() const {
    if (ropeIsActive || gliding) return false;
    return !(IsSuperFlying && RDCollInvulOnFly);
}

void AnimationController::PreventStandingInLowHeadroom() {
    if (input.crouch || !capsule || !rbody) return;
    const float half = capsule->Radius() * 0.5f;
    engine::RaycastHit hit;
    if (engine::Physics::SphereCast(rbody->Position() + Vector3::Up() * half, half, Vector3::Up(), hit, originalHeight - half))
        animState = AnimState::Crouch;
}
