#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "character/AnimState.h"
#include "character/AttackState.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/VehicleType.h"

class Player;
class SurfaceSensor;
class Human;

namespace CharacterController {

// One movement request, copied whole into the controller at the start of a step.
struct Input {
    engine::Vector3 camMove;    // wanted move in world space, length up to 1
    engine::Vector3 inputMove;  // raw stick: x right, y forward
    engine::Vector3 lookPos;
    bool crouch = false;
    bool jump = false;
    bool die = false;
    bool reset = false;
    bool smoothAimRotation = false;
    bool aimTurn = false;
    bool sprint = false;
    bool shootRope = false;
    bool fly = false;
    // The body's attack summary of this step (a copy; a caller without one passes a cleared record).
    ::AttackState AttackState;
};

struct LookAtWeights {
    float weight = 1, bodyWeight = 0.2f, headWeight = 2.5f, eyesWeight = 0, clampWeight = 0.5f;
};

struct AdvancedSettings {
    float stationaryTurnSpeed = 180;
    float movingTurnSpeed = 360;
    float headLookResponseSpeed = 2;
    float crouchHeightFactor = 0.6f;
    float FlyHeightFactor = 1.2f;
    float crouchChangeSpeed = 4;
    float autoTurnThresholdAngle = 100;
    float autoTurnSpeed = 2;
    engine::PhysicMaterial zeroFrictionMaterial{0, 0, 0, engine::PhysicMaterialCombine::Minimum};
    engine::PhysicMaterial highFrictionMaterial{2, 2, 0, engine::PhysicMaterialCombine::Maximum};
    float jumpRepeatDelayTime = 0.25f;
    float runCycleLegOffset = 0.2f;
    uint32_t GroundLayerMask = 0;
    float groundStickyEffect = 1;
    float climbVelocityLow = 1, climbVelocityMedium = 1, climbVelocityHigh = 1;
    float wallClimbDistanceLow = 0.6f, wallClimbDistanceMedium = 0.6f, wallClimbDistanceHigh = 0.6f;
    LookAtWeights IdlelookAtWeights, AimlookAtWeights, FlyAimlookAtWeights;
    float DefaultSpeedMult = 1, UnderWaterSpeedMult = 0.5f;
};

}  // namespace CharacterController

// Turns one movement request per physics step into the body's velocities and turns, the
// capsule's height, the collider's friction and the animator's parameters.
class AnimationController : public engine::Behaviour {
public:
    using Input = CharacterController::Input;

    static constexpr float MaxmaxHeightObstacle = 3.0f;
    static constexpr float ExitTimeMultipler = 0.7f;
    static constexpr int BaseLayer = 0;

    AnimationController() = default;
    AnimationController(const AnimationController& other);

    // ---- configuration
    float jumpPower = 12;
    float airSpeed = 6;
    float ClimbingSpeed = 2;  // a speed burst raises it; nothing reads it yet
    float airControl = 2;
    float gravityMultiplier = 1;
    float moveToSprintMultiplier = 0.8f;
    float moveSpeedMultiplier = 1;
    float animSpeedMultiplier = 1;
    bool useGravityMults = false;
    float jumpGravityMultiplier = 1, fallGravityMultiplier = 1;
    float MaxFallSpeed = 110;
    float jumpToFallSpeed = 3;
    float fallToGlideSpeed = 1e9f;  // gliding is the flight ability's; off until it sets this
    CharacterController::AdvancedSettings advancedSettings;
    bool useSuperheroLandings = false;
    bool useRope = false;
    bool EnableClimbWalls = false;
    bool RDCollInvulOnFly = false;
    engine::Vector3 SmashOffset{0, 0, 1};
    engine::Ref<engine::GameObject> SmashPrefab;
    float meleeWeaponAttackSpeedMultipler = 1;
    uint32_t ShootingLayerMask = 0xFFFFFFFFu;  // the targeting manager's, until it exists
    engine::Vector2 aimOffset;                 // the current weapon's aim offset, until weapons exist
    bool HideCrosshair = false;                // the targeting manager's flag, until it exists
    float MaxHigh = 200;
    float OverHighDamagePerTic = 10;
    bool DebugLog = false;

    // ---- links (found at initialisation; scene data may set them first)
    engine::Ref<engine::Rigidbody> rbody;
    engine::Ref<engine::Collider> coll;
    engine::Ref<engine::CapsuleCollider> capsule;
    engine::Ref<engine::Animator> MainAnimator;
    engine::Ref<SurfaceSensor> surfaceSensor;
    engine::Ref<Player> player;
    bool isPlayer = false;
    engine::Ref<engine::Transform> cameraTransform;
    engine::Ref<engine::GameObject> CharacterModel;
    engine::Ref<engine::Transform> lookTarget;

    // ---- events
    engine::Event<> JumpEvent;
    std::function<void(const engine::Vector3&)> OnFallImpactCallback;
    engine::Event<> StartSuperFlyEvent, StopSuperFlyEvent;
    // Runs the flight's stop bookkeeping when Reset ends a super flight (the flight ability joins it).
    std::function<void()> StopSuperFlyBookkeeping;

    // ---- operations
    void Initialization();
    void ComponentInitialize();
    void InicializeWithoutDestroyChildAnimator() { ComponentInitialize(); }
    void SetUpAnimator();
    void SetAnimator(engine::Animator* animator) { MainAnimator = engine::Ref<engine::Animator>(animator); }
    void Move(const Input& input);
    void Reset();
    bool CanJump() const;
    void UpdatePlayerStats();

    // Vehicle entry and exit.
    void SetGetInTrigger(VehicleType type);
    void GetInOutVehicle(VehicleType vehicleType, bool isGettingIn, bool force, bool isLeft, bool jump, bool jumpInAir);
    void ExitAnimStart();
    void ExitAnimEnd();
    void ExitAnimEndDelay(float delay);
    void StartInCar(VehicleType vehicleType, bool force, bool driverDead);
    void NotAnimatedGetInOutVehicle(bool on, engine::GameObject* hidedObject);
    void StartTweak() { tweakStart = true; }
    bool HasRobotInFront() const;
    void Smash();
    void PreventStandingInLowHeadroom();

    // ---- queries
    AnimState CurAnimState() const { return animState; }
    bool IsGettingInOrOut() const { return isGetinOutState; }
    bool IsAming() const { return isAiming; }
    bool IsWallClimbing() const { return animState == AnimState::WallClimb; }
    bool IsRopeFlying() const { return ropeIsActive; }
    bool CanStartSuperFly() const { return animState != AnimState::WallClimb && !ropeIsActive; }
    float GetForwardAmount() const { return forwardAmount; }
    float GetStrafeAmount() const { return strafeAmount; }
    bool CanShootInCurrentState() const;
    // Only while getting into or out of a vehicle on the ground: the knock-down speed check must
    // not throw a seated body (the animation owns it then).
    bool NeedSpeedCheckInCurrentState() const;
    bool NeedCollisionCheckInCurrentState() const;
    bool CanRotate() const { return animState == AnimState::Move || animState == AnimState::Crouch || animState == AnimState::Fly; }
    bool IsGliding() const { return gliding; }
    bool HasWall() const { return hasWall; }
    float AirSpeed() const { return airSpeed; }
    void SetAirSpeed(float v) { airSpeed = v; }

    // ---- working state (read by the player, the abilities and tests)
    Input input;
    engine::Vector3 velocity;
    float forwardAmount = 0, turnAmount = 0, strafeAmount = 0;
    int turnAnimMult = 1;
    engine::Vector3 lookPos;
    AnimState animState = AnimState::Move;
    AnimState defAnimState = AnimState::Move;
    bool AnimOnGround = true;
    float lastAirTime = -1e9f;
    float originalHeight = 1.8f;
    engine::Vector3 prevFallVelocity;
    float FUCounts = 0;
    float defaultDrag = 1;
    bool isGetinOutState = false;
    bool IsSuperFlying = false;
    bool ropeIsActive = false;
    bool isAiming = false;
    bool useIKLook = true;
    bool tweakStart = false;
    bool meleePerformed = false;
    bool gliding = false;
    bool hasWall = false;
    bool nearWallsFlying = false;

    void FixedUpdate() override;
    void OnAnimatorMove() override;
    void OnAnimatorIK(int layer) override;
    const engine::MessageTable* Messages() const override;

private:
    void UpdateAnimState();
    void ConvertMoveInput();
    void TurnTowardsCameraForward();
    void ScaleCapsule();
    void ApplyExtraTurnRotation();
    void AnimOnGroundCheck();
    bool ShouldStickToTheGround() const;
    void SetFriction();
    void HandleGroundedVelocities();
    void HandleAirborneVelocities();
    void UpdateAnimator();
    bool Swimming() const;
    float BodyMass() const;
    bool animatorHashesReady_ = false;
};
