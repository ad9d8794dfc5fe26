// The animator side of the animation controller: the parameters written every step, look-at,
// melee and smash, and the root motion handed to the body or to the part that moves it.
#include <cmath>

#include "character/AnimationController.h"
#include "character/AnimatorParameters.h"
#include "common/Services.h"
#include "common/WeaponHolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "framework/PoolManager.h"

using engine::Quaternion;
using engine::Vector3;
namespace P = AnimatorParameters;

// Writes the state of the finished step into the animator. It runs after the movement parts, so it
// sees their final state, and it also consumes the one-shot vault trigger and decides between a
// melee swing and a smash. An animator that is not initialised yet is skipped, which leaves a
// pending vault trigger for a later step.
void AnimationController::UpdateAnimator() {
    engine::Animator* a = MainAnimator.Get();
    if (!a || !a->IsInitialized()) return;
    const float dt = engine::Time::DeltaTime();
    const AttackState& attack = input.AttackState;
    const bool swimming = Swimming();

    a->SetBool(P::FlyingHash, ropeIsActive);
    a->SetApplyRootMotion(AnimOnGround || IsSuperFlying || swimming);
    a->SetBool(P::NearWallHash, hasWall);
    a->SetBool(P::GlidingHash, gliding);
    a->SetBool(P::UseSuperheroLandingsHash, useSuperheroLandings);
    a->SetBool(P::StrafeHash, attack.Aim);
    a->SetFloat(P::StrafeDirHash, strafeAmount);
    // The last two arguments damp the change over time, so a sudden stop of the input blends out
    // instead of snapping.
    a->SetFloat(P::ForwardHash, forwardAmount, 0.1f, dt);
    a->SetBool(P::IsOnWaterHash, swimming);
    a->SetBool(P::SprintHash, input.sprint);
    a->SetBool(P::IsFlyingHash, IsSuperFlying);
    if (IAnimatedBody* human = Body(); human && human->IsTransformerBody()) {
        const bool drowning = human->IsDrowningBody();
        // Overrides the value written from the swimming test above: a drowning robot body walks
        // under water at its own speed instead of playing the swim.
        if (drowning) a->SetBool(P::IsOnWaterHash, false);
        a->SetFloat(P::GroundedSpeedMultiplierHash,
                    drowning ? advancedSettings.UnderWaterSpeedMult : advancedSettings.DefaultSpeedMult);
    }
    const double forward = forwardAmount;
    // Forward values between -0.1 and 0.1 count as standing, but the slightest strafe counts as
    // moving.
    a->SetBool(P::IsMovingHash, strafeAmount != 0 || forward < -0.1 || forward > 0.1);
    // While aiming, turn and crouch are not written and keep their last values.
    if (!attack.Aim) {
        a->SetFloat(P::TurnHash, turnAmount * static_cast<float>(turnAnimMult), 0.1f, dt);
        a->SetBool(P::CrouchHash, animState == AnimState::Crouch);
    }
    // Each trigger clears its opposite, so a stale one cannot fire after it. With both requests in
    // one step, death wins because it is handled second.
    if (input.reset) {
        a->SetTrigger(P::ResetHash);
        a->ResetTrigger(P::DieHash);
    }
    if (input.die) {
        a->SetTrigger(P::DieHash);
        a->ResetTrigger(P::ResetHash);
    }
    a->SetBool(P::OnGroundHash, AnimOnGround);
    if (!AnimOnGround && !swimming) a->SetFloat(P::JumpHash, velocity.y);
    if (AnimOnGround) {
        float t = a->GetCurrentAnimatorStateInfo(BaseLayer).normalizedTime + advancedSettings.runCycleLegOffset;
        // The fraction of the cycle tells which leg leads. A time of 3.4 with an offset of 0.2
        // gives 3.6, so the fraction is 0.6 and the forward amount is written negated.
        float cycle = engine::Mathf::Clamp01(t - std::floor(t));
        a->SetFloat(P::JumpLegHash, cycle < 0.5f ? forwardAmount : -forwardAmount);
    }
    if (animSpeedMultiplier >= 1 && input.camMove != Vector3::Zero())
        a->SetSpeed(AnimOnGround && !IsSuperFlying ? animSpeedMultiplier : 1.0f);

    // Set anew in each step, so a smash suspends the look-at only while it is being requested.
    useIKLook = true;
    a->SetBool("DoSmash", false);
    if (attack.MeleeAttackState == MeleeAttackState::None) {
        // The first step after a swing only lowers the melee flag; the crosshair comes back in the
        // next step without an attack.
        if (meleePerformed) {
            a->SetBool(P::DoMeleeHash, false);
            meleePerformed = false;
        } else {
            SetCrosshairHidden(false);
        }
    } else {
        // A body with a smash prefab still swings normally when a target stands close in front,
        // and smashes otherwise.
        if (!SmashPrefab || HasRobotInFront()) {
            meleePerformed = true;
            a->SetBool(P::DoMeleeHash, true);
            a->SetFloat(P::MeleeWeaponAttackSpeedHash, meleeWeaponAttackSpeedMultipler);
            a->SetInteger(P::MeleeHash, static_cast<int>(attack.MeleeAttackState));
            a->SetInteger(P::MeleeWeaponTypeHash, static_cast<int>(attack.MeleeWeaponType));
        } else {
            useIKLook = false;
            a->SetBool(P::DoMeleeHash, false);
            a->SetBool("DoSmash", true);
        }
        SetCrosshairHidden(true);
    }
    if (climbTrigger) {
        a->SetTrigger(climbTriggerHash);
        // Cleared at once so that one detected obstacle starts one climb clip.
        climbTrigger = false;
    }
    a->SetBool(P::RangedWeaponShootHash, attack.RangedAttackState == RangedAttackState::Shoot);
    a->SetBool(P::RangedWeaponRechargeHash, attack.RangedAttackState == RangedAttackState::Recharge);
    a->SetInteger(P::RangedWeaponTypeHash, static_cast<int>(attack.RangedWeaponType));
}

void AnimationController::SetCrosshairHidden(bool hidden) const {
    if (!isPlayer) return;
    if (IAimTarget* targeting = Services::Current().aim.Get()) targeting->SetCrosshairHidden(hidden);
}

engine::Vector2 AnimationController::WeaponAimOffset() const {
    const auto* weapons = gameObject().GetComponent<IWeaponHolder>();
    return weapons ? weapons->HeldAimOffset() : engine::Vector2();
}

// Casts a ray 4 units forward from the body's aiming height, or from its position when there is no
// body component. Without a targeting service the mask has all bits set, so every layer can be
// hit. Only the object the ray reports is tested, so a wall in between yields false.
bool AnimationController::HasRobotInFront() const {
    const engine::Transform& t = transform();
    Vector3 origin = t.Position() + Vector3::Up() * 0.0f;
    if (const IAnimatedBody* body = Body()) origin = t.Position() + Vector3::Up() * body->AimRaise().Magnitude();
    engine::RaycastHit hit;
    const IAimTarget* targeting = Services::Current().aim.Get();
    const uint32_t mask = targeting ? targeting->ShootingLayerMask() : 0xFFFFFFFFu;
    if (!engine::Physics::Raycast(origin, t.Forward().Normalized(), hit, 4.0f, mask)) return false;
    engine::GameObject* go = hit.gameObject();
    return go && (go->CompareTag("Player") || go->CompareTag("Robot"));
}

void AnimationController::Smash() {
    if (!SmashPrefab || !PoolManager::IsInitialized()) return;
    const engine::Transform& t = transform();
    // The offset is given along the body's own axes: (0, 0, 2) places the effect 2 units ahead,
    // whichever way the body faces.
    Vector3 at = t.Position() + t.Right() * SmashOffset.x + t.Up() * SmashOffset.y + t.Forward() * SmashOffset.z;
    // The explosion's own initialisation (damage, range, ignored objects) joins when explosions exist.
    PoolManager::Instance().GetFromPool(SmashPrefab.Get(), at, Quaternion::Identity());
}

void AnimationController::OnAnimatorIK(int /*layer*/) {
    engine::Animator* a = MainAnimator.Get();
    if (!a || !useIKLook) return;
    const AttackState& attack = input.AttackState;
    const CharacterController::LookAtWeights* w = &advancedSettings.IdlelookAtWeights;
    engine::Vector2 offset;
    if (attack.Aim || attack.CanAttack) {
        w = IsSuperFlying ? &advancedSettings.FlyAimlookAtWeights : &advancedSettings.AimlookAtWeights;
        offset = WeaponAimOffset();
    }
    a->SetLookAtWeight(w->weight, w->bodyWeight, w->headWeight, w->eyesWeight, w->clampWeight);
    // This overwrites the position from the move request, so OnAnimatorMove also turns towards the
    // target until the next Move.
    if (lookTarget) lookPos = lookTarget->Position();
    const engine::Transform& t = transform();
    const float d = Vector3::Distance(t.Position(), lookPos);
    // The offset grows with distance to keep the same visual angle: 0.1 shifts the point by 1 at a
    // distance of 10 and by 2 at 20.
    a->SetLookAtPosition(lookPos + t.Right() * (offset.x * d) + Vector3::Up() * (offset.y * d));
}

void AnimationController::OnAnimatorMove() {
    engine::Animator* a = MainAnimator.Get();
    // During vehicle entry and exit neither the clip's motion nor the aim may move the body from
    // here.
    if (!a || isGetinOutState) return;
    engine::Transform& t = transform();
    const float dt = engine::Time::DeltaTime();
    Vector3 look = t.InverseTransformDirection(lookPos - t.Position());
    if (animState == AnimState::MoveAim) {
        // The angle is measured in the body's own space, so it is the turn still missing. A target
        // at x 1 and z 1 gives 45 degrees; smoothing with a step of 0.02 turns 9 of them now.
        float angle = std::atan2(look.x, look.z) * engine::Mathf::Rad2Deg;
        if (input.smoothAimRotation) angle *= dt * 10;
        t.Rotate(Vector3::Up(), angle);
        if (rbody) rbody->MoveRotation(t.Rotation());
    }
    if (!IsSuperFlying && rbody) {
        rbody->MoveRotation(a->RootRotation());
        if ((AnimOnGround || Swimming()) && dt > 0) {
            Vector3 d = a->DeltaPosition();
            // Converts the clip's displacement into a speed: 0.1 in a step of 0.02 with a
            // multiplier of 1 gives 5 per second. The check on dt above avoids a division by zero.
            rbody->SetVelocity(Vector3(d.x * moveSpeedMultiplier / dt, 0, d.z * moveSpeedMultiplier / dt));
        }
    }
    // These come after the general root motion because they replace the velocity it has just set.
    if (IsSuperFlying) flight_.FlyRootMotion();
    else if (animState == AnimState::Obstacle) climbing_.ObstacleRootMotion();
    else if (animState == AnimState::WallClimb) climbing_.WallClimbRootMotion();
    isAiming = (animState == AnimState::MoveAim || animState == AnimState::FlyAim) &&
               input.AttackState.RangedAttackState != RangedAttackState::Recharge;
}

const engine::MessageTable* AnimationController::Messages() const {
    // The table is built on the first call and shared by all controllers. Its keys must match the
    // names the callers use, such as the "ExitAnimEnd" that ExitAnimEndDelay invokes.
    static const auto table = engine::MessageTable::Of<AnimationController>(
        {{"ExitAnimEnd", &AnimationController::ExitAnimEnd},
         {"ExitAnimStart", &AnimationController::ExitAnimStart},
         {"StartTweak", &AnimationController::StartTweak},
         {"Smash", &AnimationController::Smash},
         {"ClimbStart", &AnimationController::ClimbStart},
         {"ClimbEnd", &AnimationController::ClimbEnd}},
        Behaviour::Messages());
    return &table;
}
