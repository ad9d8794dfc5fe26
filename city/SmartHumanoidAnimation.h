#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "character/AnimationControllerData.h"
#include "common/AttackState.h"
#include "engine/anim/AnimatorTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"

class BaseNPC;
class HitEntity;
namespace engine {
class Collider;
class Transform;
}  // namespace engine

// Turns the combat controller's per-frame wish (where to go, where to look, how it attacks) into
// the NPC body's turn and velocity and into its animator's parameters (walk, run, aim, shoot,
// strike). A body without an animator still turns and moves.
class SmartHumanoidAnimationController {
public:
    struct Input {
        engine::Vector3 CamMove;    // world move; its length is the speed input
        engine::Vector3 InputMove;  // x sideways, y forward: read while aiming
        engine::Vector3 LookPos;
        bool SmoothAimRotation = true;
        bool AimTurn = true;
        ::AttackState AttackState;
    };

    static constexpr float AirSpeed = 6;
    static constexpr float AirControl = 2;
    static constexpr float MaxCheckGroundVerticalVelocity = 5;

    float AutoTurnThresholdAngle = 100;  // degrees beyond which a standing NPC turns to its look point
    float AutoTurnSpeed = 2;
    float StationaryTurnSpeed = 180;  // degrees per second per unit of turn input
    float MovingTurnSpeed = 360;
    float MoveSpeedMetres = 3.5f;     // m/s of a move input of 1 (the run clip's pace)
    // The sprint clip's pace, the fastest the legs carry the body: kept below the speed that knocks
    // an NPC over (8 m/s), so a sprinting runner never fells itself.
    float MaxMoveSpeedMetres = 6.5f;
    uint32_t GroundLayerMask = 0;     // also what blocks the NPC's sight
    float GroundStickyEffect = 1;     // m/s of snapping down onto the ground
    float GravityMultiplier = 2;      // gravity in the air, as a multiple
    // Standing still the body holds its place; moving (or in the air) it slides without friction.
    engine::PhysicMaterial ZeroFrictionMaterial{0, 0, 0, engine::PhysicMaterialCombine::Minimum};
    engine::PhysicMaterial HighFrictionMaterial{1, 1, 0, engine::PhysicMaterialCombine::Maximum};
    CharacterController::LookAtWeights LookAtWeights;  // the head look's weights
    engine::Ref<engine::Transform> LookTarget;  // looked at instead of the input's look point
    std::function<void(float)> OnFallImpactCallback;  // the vertical speed at landing
    engine::Ref<engine::GameObject> SmashPrefab;      // a robot's smash: the explosion template

    void Init(BaseNPC& npc);
    // Gravity and root motion back on, the collider's own material again.
    void DeInit();
    // One frame of `dt` seconds.
    void Move(const Input& input, float dt);
    // The head look of the animator's IK pass.
    void OnAnimatorIK();
    // The animator plays the get-out of a vehicle of that kind (forced: pulled out; dead: a corpse).
    void StartInCar(int vehicleType, bool force, bool driverDead);
    // Pulled out of a vehicle, the NPC may not move until the get-out lets it go.
    bool CantMove() const;
    // A robot or the player stands within 5 m straight ahead (a ray from 3 m up, along its facing).
    bool HasRobotInFront() const;
    // The robot's smash: the explosion one metre ahead, owned by `owner`, sparing `ignored`.
    void Smash(HitEntity* owner, const std::vector<engine::GameObject*>& ignored);

    float TurnAmount() const { return turnAmount; }
    float ForwardAmount() const { return forwardAmount; }
    bool OnGround() const { return onGround; }
    const engine::Vector3& LookPos() const { return lookPos; }

    static constexpr int kForward = engine::AnimatorHash("Forward");
    static constexpr int kTurn = engine::AnimatorHash("Turn");
    static constexpr int kOnGround = engine::AnimatorHash("OnGround");
    static constexpr int kStrafe = engine::AnimatorHash("Strafe");
    static constexpr int kStrafeDir = engine::AnimatorHash("StrafeDir");
    static constexpr int kIsMoving = engine::AnimatorHash("IsMoving");
    static constexpr int kDoMelee = engine::AnimatorHash("DoMelee");
    static constexpr int kMelee = engine::AnimatorHash("Melee");
    static constexpr int kMeleeWeaponType = engine::AnimatorHash("MeleeWeaponType");
    static constexpr int kRangedWeaponType = engine::AnimatorHash("RangedWeaponType");
    static constexpr int kRangedWeaponShoot = engine::AnimatorHash("RangedWeaponShoot");
    static constexpr int kRangedWeaponRecharge = engine::AnimatorHash("RangedWeaponRecharge");
    static constexpr int kDoSmash = engine::AnimatorHash("DoSmash");
    static constexpr int kForceGet = engine::AnimatorHash("ForceGet");
    static constexpr int kStartInCar = engine::AnimatorHash("StartInCar");
    static constexpr int kDeadInCar = engine::AnimatorHash("DeadInCar");
    static constexpr int kVehicleType = engine::AnimatorHash("VehicleType");

private:
    void CheckGround(engine::Vector3& velocity, float dt);
    BaseNPC* npc_ = nullptr;
    engine::Ref<engine::Collider> mainCollider;
    engine::Vector3 lookPos;
    float turnAmount = 0, forwardAmount = 0, strafeAmount = 0;
    bool onGround = true;
};
