#include "city/SmartHumanoidAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "city/BaseNPC.h"
#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

using engine::Vector3;

namespace {
constexpr float kDeg = 180.0f / std::numbers::pi_v<float>;
}

void SmartHumanoidAnimationController::Init(BaseNPC& npc) {
    npc_ = &npc;
    turnAmount = forwardAmount = strafeAmount = 0;
    onGround = true;
    if (GroundLayerMask == 0)
        GroundLayerMask = engine::LayerMask::GetMask({"Terrain", "SimpleStaticObject", "ComplexStaticObject", "BigDynamic"});
}

void SmartHumanoidAnimationController::Move(const Input& input, float dt) {
    if (!npc_) return;
    engine::Transform& body = npc_->transform();
    const engine::Quaternion toLocal = engine::Quaternion::Inverse(body.Rotation());
    const Vector3 local = toLocal * input.CamMove;
    turnAmount = std::atan2(local.x, local.z);
    forwardAmount = local.z;
    strafeAmount = local.x;
    const bool aim = input.AttackState.Aim;
    if (aim) {
        forwardAmount = input.InputMove.y;
        strafeAmount = input.InputMove.x;
    }
    // A standing NPC turns to a look point far to its side at once; the angle is in degrees and
    // the turn input in radians.
    if (std::fabs(forwardAmount) < 0.01f) {
        const Vector3 look = toLocal * (input.LookPos - body.Position());
        const float angle = std::atan2(look.x, look.z) * kDeg;
        if (std::fabs(angle) > AutoTurnThresholdAngle) turnAmount += angle / kDeg + AutoTurnSpeed * 0.001f;
    }
    const float rate = engine::Mathf::Lerp(StationaryTurnSpeed, MovingTurnSpeed, engine::Mathf::Clamp01(forwardAmount));
    const float yaw = turnAmount * rate * dt;
    if (std::isfinite(yaw) && yaw != 0) body.SetRotation(body.Rotation() * engine::Quaternion::AngleAxis(yaw, Vector3::Up()));

    engine::Rigidbody* rb = npc_->NPCRigidbody.Get();
    Vector3 velocity = rb ? rb->Velocity() : Vector3::Zero();
    if (velocity.y < MaxCheckGroundVerticalVelocity * 0.5f) {
        engine::RaycastHit hit;
        onGround = engine::Physics::Raycast(body.Position() + Vector3(0, 0.1f, 0), Vector3(0, -1, 0), hit, 0.5f, GroundLayerMask);
    }
    Vector3 move = input.CamMove * MoveSpeedMetres;
    move.y = 0;
    if (move.Magnitude() > MaxMoveSpeedMetres) move = move.Normalized() * MaxMoveSpeedMetres;
    if (onGround) {
        velocity = Vector3(move.x, velocity.y, move.z);
    } else {
        const float k = engine::Mathf::Clamp01(dt * AirControl);
        velocity.x += (input.CamMove.x * AirSpeed - velocity.x) * k;
        velocity.z += (input.CamMove.z * AirSpeed - velocity.z) * k;
    }
    if (rb) rb->SetVelocity(velocity);

    engine::Animator* animator = npc_->NPCAnimator.Get();
    if (!animator) return;
    animator->SetFloat(kForward, forwardAmount, 0.1f, dt);
    if (!aim) animator->SetFloat(kTurn, turnAmount, 0.1f, dt);
    animator->SetBool(kOnGround, onGround);
    animator->SetBool(kStrafe, aim);
    animator->SetFloat(kStrafeDir, strafeAmount);
    animator->SetBool(kIsMoving, std::fabs(strafeAmount) >= 0.1f || std::fabs(forwardAmount) > 0.1f);
    const AttackState& attack = input.AttackState;
    const bool melee = attack.MeleeAttackState != MeleeAttackState::None;
    animator->SetBool(kDoMelee, melee);
    if (melee) {
        animator->SetInteger(kMelee, static_cast<int>(attack.MeleeAttackState));
        animator->SetInteger(kMeleeWeaponType, static_cast<int>(attack.MeleeWeaponType));
    } else {
        animator->SetInteger(kRangedWeaponType, static_cast<int>(attack.RangedWeaponType));
        animator->SetBool(kRangedWeaponShoot, attack.RangedAttackState == RangedAttackState::Shoot);
        animator->SetBool(kRangedWeaponRecharge, attack.RangedAttackState == RangedAttackState::Recharge);
    }
}
