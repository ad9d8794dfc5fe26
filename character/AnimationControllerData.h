#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "character/AnimState.h"
#include "character/AnimatedBody.h"
#include "common/AttackState.h"
#include "character/ObstacleHelper.h"
#include "character/Rope.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "common/VehicleType.h"

class Player;
class SurfaceSensor;
class ClimbingSensors;
namespace engine { struct Collision; }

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
// The animation controller's shared data: its configuration, links, events and working state, and
// the queries on them. The controller (AnimationController.h) and its parts work on it; callers
// read and set it through the controller.
class AnimationControllerData : public engine::Behaviour {
public:
    using Input = CharacterController::Input;

    static constexpr float MaxmaxHeightObstacle = 3.0f;
    static constexpr float ExitTimeMultipler = 0.7f;
    static constexpr int BaseLayer = 0;

    AnimationControllerData() = default;
    // Settings only: links and working state are found again by the copy.
    AnimationControllerData(const AnimationControllerData& other);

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
    float fallToGlideSpeed = 10;  // falling faster than this with room below starts gliding
    CharacterController::AdvancedSettings advancedSettings;
    bool useSuperheroLandings = false;
    bool useRope = false;
    bool EnableClimbWalls = false;
    bool RDCollInvulOnFly = false;
    engine::Vector3 SmashOffset{0, 0, 1};
    engine::Ref<engine::GameObject> SmashPrefab;
    float meleeWeaponAttackSpeedMultipler = 1;
    float MaxHigh = 100;             // above this in flight the player counts as too high
    float OverHighDamagePerTic = 25;  // damage per second of being too high

    // ---- rope
    enum class RopeShootState { FlyStarting = 0, DragStarting = 1, Flying = 2, Default = 3 };
    uint32_t DragLayerMask = 0, DoNotShootThroughThisLayerMask = 0;
    float maxRopeXZDistance = 100;  // horizontal reach, whatever the elevation
    float ropeStartForce = 1000, ropeForce = 800;
    float flyStartDelay = 0.4f, dragDelay = 0.5f;
    float ropeExpandTime = 0.2f, ropeStraighteningTime = 0.2f;
    float dragVerticalSpeedComponent = 5;
    engine::Vector3 targetOffset{0, 1, 0};
    float cooldownTime = 1;
    float StaminaCost = 0;
    engine::Ref<RopeNamespace::Rope> rope;  // the drawn rope (scene data)
    // The rope's HUD buttons, shown 0.5 s apart while the stamina pays for a shot; the sprint
    // button, hidden while the rope is in use or the body hangs on a wall.
    std::vector<engine::Ref<engine::GameObject>> ShootRopeButtons;
    engine::Ref<engine::GameObject> SprintButton;
    float activateTimer = 0;
    static constexpr float RopeButtonsDelay = 0.5f;
    // A scripted aim (a cutscene, a test) in place of the camera's ray through the rope aim.
    std::optional<engine::Ray> ScriptedRopeRay;

    // ---- super flight and gliding
    bool UseSuperFly = false;  // the ability is available (its item sets it)
    bool UseRopeWhileFlying = false;
    float SuperFlyDefaultSpeed = 10, SuperFlySpeed = 10, SuperFlyBackwardsSpeed = 5, SuperFlyStrafeSpeed = 5;
    float SuperFlyDefaultSprintSpeed = 30, SuperFlySprintSpeed = 30;
    float FlyRotationLerpMult = 10;
    float MaxAngleNearTheGround = 5;  // degrees of pitch near ground or water
    bool RDExpInvulOnFly = false;
    bool KeepFlyingAfterRagdoll = true;
    std::vector<engine::Ref<engine::GameObject>> FlyInputs;  // the fly buttons, hidden for a while on a switch
    float FlyInputsCD = 1;
    float FlyInputsCDstart = -1e9f;
    float superheroAirSpeed = 5, superheroFastAirSpeed = 10;
    float MinHeightForGlide = 5;
    float maxGlideAngle = 45;
    bool DebugLog = false;

    // ---- climbing (obstacles and walls)
    bool EnableClimbOverObstacles = false;
    uint32_t ObstaclesLayerMask = 0;
    uint32_t WallsLayerMask = 0;  // the rope's wall test
    float ClimbingForwardSpeed = 3;  // pressing into the wall while hanging on it
    float JumpOffTheWallForce = 500;
    float climbDotParameter = 0.5f;  // |normal . up| below this is a climbable wall (within 60 degrees of vertical)

    // ---- links (found at initialisation; scene data may set them first)
    engine::Ref<engine::Rigidbody> rbody;
    engine::Ref<engine::Collider> coll;
    engine::Ref<engine::CapsuleCollider> capsule;
    engine::Ref<engine::Animator> MainAnimator;
    engine::Ref<SurfaceSensor> surfaceSensor;
    engine::Ref<Player> player;  // the `Player` on the body or a parent (found as its IAnimatedPlayer)
    bool isPlayer = false;
    engine::Ref<engine::Transform> cameraTransform;
    engine::Ref<engine::GameObject> CharacterModel;
    engine::Ref<engine::Transform> lookTarget;
    engine::Ref<ClimbingSensors> climbingSensors;

    // ---- events
    engine::Event<> JumpEvent;
    std::function<void(const engine::Vector3&)> OnFallImpactCallback;
    engine::Event<> StartSuperFlyEvent, StopSuperFlyEvent;
    // Runs the flight's stop bookkeeping when Reset ends a super flight (the flight ability joins it).
    std::function<void()> StopSuperFlyBookkeeping;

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
    bool FlyNearWalls() const { return nearWallsFlying; }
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
    Obstacle obstacle;
    bool climbTrigger = false;
    int climbTriggerHash = 0;
    float climbVelocity = 1;
    bool startClimbEvent = false;
    engine::Vector3 obstacleVelocity;
    engine::Vector3 WallNormal;
    RopeShootState ropeState = RopeShootState::Default;
    engine::Vector3 targetPoint, targetNormal;
    engine::Ref<engine::Collider> targetCollider;
    engine::Vector3 movingTargetOffset;
    float startTime = 0;
    float cooldownStartTime = -1e9f;
    engine::Vector3 collisionNormal;
    bool resetNearWalls = false;
    bool flyCameraEnabled = false;
    bool tweening = false;
    bool reverseTurn = false;

protected:
    friend class AnimationLocomotion;
    friend class AnimationClimbing;
    friend class AnimationFlight;
    friend class AnimationRope;
    friend class AnimationVehicleEntry;

    bool Swimming() const { return driver_ && driver_->IsSwimming(); }
    // The humanoid body on the controller's object, or null.
    IAnimatedBody* Body() const;
    // The stats of the player steering the body, or null.
    StatsManager* PlayerStats() const { return driver_ ? driver_->PlayerStats() : nullptr; }
    bool RopeFlyStarting() const { return ropeState == RopeShootState::FlyStarting; }

    // The player steering the body (found with `player`).
    engine::Ref<IAnimatedPlayer> driver_;
    bool animatorHashesReady_ = false;
};
