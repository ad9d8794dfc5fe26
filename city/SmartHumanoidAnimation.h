#pragma once
#include <cstdint>

#include "common/AttackState.h"
#include "engine/anim/AnimatorTypes.h"
#include "engine/math/Vector3.h"

class BaseNPC;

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

    void Init(BaseNPC& npc);
    void DeInit() { npc_ = nullptr; }
    // One frame of `dt` seconds.
    void Move(const Input& input, float dt);

    float TurnAmount() const { return turnAmount; }
    float ForwardAmount() const { return forwardAmount; }
    bool OnGround() const { return onGround; }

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

private:
    BaseNPC* npc_ = nullptr;
    float turnAmount = 0, forwardAmount = 0, strafeAmount = 0;
    bool onGround = true;
};
