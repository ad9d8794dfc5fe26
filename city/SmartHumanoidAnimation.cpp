/*
 * Turns one frame's movement and attack input into body rotation, rigidbody velocity and animator
 * parameters. Move does it in a fixed order: turn from the input, probe the ground, choose
 * velocity and friction by the result, then feed the animator. The ground flag carries over
 * between frames, so landing can be told from standing. Init binds the NPC and must come first;
 * without an NPC the per-frame methods return at once. The IK pass uses the look point that the
 * latest Move stored, unless a look target replaces it.
 */
#include "city/SmartHumanoidAnimation.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <numbers>

#include "city/BaseNPC.h"
#include "character/HitEntity.h"
#include "city/PoolTake.h"
#include "common/Blast.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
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
    lookPos = npc.transform().Position() + npc.transform().Forward();
    // A mask set beforehand is kept; zero means it has not been chosen yet.
    if (GroundLayerMask == 0)
        GroundLayerMask = engine::LayerMask::GetMask({"Terrain", "SimpleStaticObject", "ComplexStaticObject", "BigDynamic"});
    mainCollider = {};
    for (engine::Collider* c : npc.GetComponents<engine::Collider>())
        if (!c->IsTrigger()) {
            // The first solid collider is the one whose friction Move switches; triggers have no
            // contact to rub against.
            mainCollider = c;
            break;
        }
}

void SmartHumanoidAnimationController::DeInit() {
    if (npc_) {
        if (engine::Rigidbody* rb = npc_->NPCRigidbody.Get()) rb->SetUseGravity(true);
        if (engine::Animator* animator = npc_->NPCAnimator.Get()) animator->SetApplyRootMotion(true);
        if (engine::Collider* c = mainCollider.Get()) c->SetMaterial(engine::PhysicMaterial{});
    }
    npc_ = nullptr;
    mainCollider = {};
}

// Looks for ground under the body, snaps the body down to it and switches gravity to match. Move
// calls this before it picks a velocity, because the ground flag decides which rule applies.
void SmartHumanoidAnimationController::CheckGround(Vector3& velocity, float dt) {
    // Rising fast (a jump, a blast) the ground is not looked for: the body keeps its state.
    if (velocity.y >= MaxCheckGroundVerticalVelocity * 0.5f) return;
    engine::Transform& body = npc_->transform();
    engine::Rigidbody* rb = npc_->NPCRigidbody.Get();
    const bool wasOnGround = onGround;
    onGround = false;
    if (rb) rb->SetUseGravity(true);
    // The ray starts 0.1 above the body's position and is 0.5 long, so it finds ground down to 0.4
    // below that position.
    const Vector3 from = body.Position() + Vector3(0, 0.1f, 0);
    std::array<engine::RaycastHit, 5> hits;
    const int n = engine::Physics::RaycastNonAlloc(engine::Ray(from, Vector3(0, -1, 0)), hits, 0.5f, GroundLayerMask);
    // The hits are sorted by distance because the raycast promises no order; the loop then stops
    // at the nearest solid one.
    std::sort(hits.begin(), hits.begin() + n, [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.distance < b.distance; });
    for (int i = 0; i < n; ++i) {
        const engine::Collider* c = hits[static_cast<size_t>(i)].collider.Get();
        if (!c || c->IsTrigger()) continue;
        onGround = true;
        // Down a kerb or a slope the body is held to the ground, unless it walks into a wall.
        if (velocity.y <= 0 && !engine::Physics::Raycast(from, body.Forward(), 0.4f, GroundLayerMask)) {
            const Vector3 to = hits[static_cast<size_t>(i)].point;
            const Vector3 step = to - body.Position();
            // With a step of 0.02 s and a stickiness of 1 the body shifts at most 0.02 m toward
            // the ground point; nearer than that, it is placed right on it.
            const float most = dt * GroundStickyEffect;
            body.SetPosition(step.Magnitude() > most ? body.Position() + step.Normalized() * most : to);
            // Keeps the heading and drops any pitch or roll, so a held body stands upright.
            body.SetEulerAngles(Vector3(0, body.EulerAngles().y, 0));
            if (rb) rb->SetUseGravity(false);
        }
        break;
    }
    // Fires on the change from air to ground. The velocity is still the one read from the body;
    // Move clears its vertical part afterwards.
    if (!wasOnGround && onGround && OnFallImpactCallback) OnFallImpactCallback(std::fabs(velocity.y));
}

void SmartHumanoidAnimationController::Move(const Input& input, float dt) {
    if (!npc_) return;
    engine::Transform& body = npc_->transform();
    const engine::Quaternion toLocal = engine::Quaternion::Inverse(body.Rotation());
    // In the body's own frame z is ahead and x is to the right, so a wish to go straight right
    // gives a turn amount of pi/2, whatever its length.
    const Vector3 local = toLocal * input.CamMove;
    turnAmount = std::atan2(local.x, local.z);
    forwardAmount = local.z;
    strafeAmount = local.x;
    const bool aim = input.AttackState.Aim;
    // While aiming, the legs follow the strafe input, but the turn amount still comes from the
    // world move.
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
    // Turning gets faster with forward input: 180 at a standstill, 270 at half input and 360 at
    // full input, with the default speeds.
    const float rate = engine::Mathf::Lerp(StationaryTurnSpeed, MovingTurnSpeed, engine::Mathf::Clamp01(forwardAmount));
    // A turn amount of 0.5 at a rate of 180 over 0.02 s gives 1.8 degrees.
    const float yaw = turnAmount * rate * dt;
    if (std::isfinite(yaw) && yaw != 0) body.SetRotation(body.Rotation() * engine::Quaternion::AngleAxis(yaw, Vector3::Up()));

    engine::Rigidbody* rb = npc_->NPCRigidbody.Get();
    Vector3 velocity = rb ? rb->Velocity() : Vector3::Zero();
    CheckGround(velocity, dt);
    Vector3 move = input.CamMove * MoveSpeedMetres;
    move.y = 0;
    // With the default values an input of length 2 asks for 7 m/s and is cut to 6.5 in the same
    // direction.
    if (move.Magnitude() > MaxMoveSpeedMetres) move = move.Normalized() * MaxMoveSpeedMetres;
    const bool still = input.CamMove.SqrMagnitude() < std::numeric_limits<float>::min();
    if (engine::Collider* c = mainCollider.Get()) c->SetMaterial(onGround && still ? HighFrictionMaterial : ZeroFrictionMaterial);
    if (onGround) {
        // The vertical speed is cleared on the ground; CheckGround's snapping follows the slope
        // instead.
        velocity = Vector3(move.x, 0, move.z);
    } else {
        // In the air the velocity drifts toward the input's: at 0.02 s and an AirControl of 2 it
        // closes 4% of the gap each step.
        const float k = engine::Mathf::Clamp01(dt * AirControl);
        velocity.x += (input.CamMove.x * AirSpeed - velocity.x) * k;
        velocity.z += (input.CamMove.z * AirSpeed - velocity.z) * k;
        if (rb) {
            rb->SetUseGravity(true);
            // The body's own gravity already counts once, so the multiplier contributes just its
            // part above one.
            rb->AddForce(engine::Physics::Gravity() * (GravityMultiplier - 1));
        }
    }
    if (rb) rb->SetVelocity(velocity);
    lookPos = input.LookPos;

    engine::Animator* animator = npc_->NPCAnimator.Get();
    if (!animator) return;
    // Root motion is off in the air, where the rigidbody's velocity and gravity carry the body.
    animator->SetApplyRootMotion(onGround);
    animator->SetFloat(kForward, forwardAmount, 0.1f, dt);
    // While aiming, the turn parameter is not written and keeps its last value.
    if (!aim) animator->SetFloat(kTurn, turnAmount, 0.1f, dt);
    animator->SetBool(kOnGround, onGround);
    animator->SetBool(kStrafe, aim);
    animator->SetFloat(kStrafeDir, strafeAmount);
    animator->SetBool(kIsMoving, std::fabs(strafeAmount) >= 0.1f || std::fabs(forwardAmount) > 0.1f);
    const AttackState& attack = input.AttackState;
    const bool melee = attack.MeleeAttackState != MeleeAttackState::None;
    animator->SetBool(kDoMelee, melee);
    const bool robot = npc_->gameObject().CompareTag("Robot");
    // Cleared every frame and set again below while the smash goes on, so it does not outlast the
    // melee state.
    if (robot) animator->SetBool(kDoSmash, false);
    if (melee) {
        // A robot smashes the ground instead of striking, unless a robot or the player stands
        // right in front of it (then it strikes them).
        if (robot && SmashPrefab && !HasRobotInFront()) {
            animator->SetBool(kDoSmash, true);
        } else {
            animator->SetInteger(kMelee, static_cast<int>(attack.MeleeAttackState));
            animator->SetInteger(kMeleeWeaponType, static_cast<int>(attack.MeleeWeaponType));
        }
    } else {
        animator->SetInteger(kRangedWeaponType, static_cast<int>(attack.RangedWeaponType));
        animator->SetBool(kRangedWeaponShoot, attack.RangedAttackState == RangedAttackState::Shoot);
        animator->SetBool(kRangedWeaponRecharge, attack.RangedAttackState == RangedAttackState::Recharge);
    }
}

void SmartHumanoidAnimationController::OnAnimatorIK() {
    if (!npc_) return;
    engine::Animator* animator = npc_->NPCAnimator.Get();
    if (!animator) return;
    const CharacterController::LookAtWeights& w = LookAtWeights;
    animator->SetLookAtWeight(w.weight, w.bodyWeight, w.headWeight, w.eyesWeight, w.clampWeight);
    if (engine::Transform* t = LookTarget.Get()) lookPos = t->Position();
    animator->SetLookAtPosition(lookPos);
}

void SmartHumanoidAnimationController::StartInCar(int vehicleType, bool force, bool driverDead) {
    engine::Animator* animator = npc_ ? npc_->NPCAnimator.Get() : nullptr;
    if (!animator) return;
    animator->SetInteger(kVehicleType, vehicleType);
    animator->SetBool(kForceGet, force);
    animator->SetBool(kDeadInCar, driverDead);
    animator->SetTrigger(kStartInCar);
}

// The animator's own parameter is the state here: StartInCar sets it, and no other method of this
// class changes it. Without an animator nothing holds the NPC.
bool SmartHumanoidAnimationController::CantMove() const {
    const engine::Animator* animator = npc_ ? npc_->NPCAnimator.Get() : nullptr;
    return animator && animator->GetBool(kForceGet);
}

bool SmartHumanoidAnimationController::HasRobotInFront() const {
    if (!npc_) return false;
    const engine::Transform& body = npc_->transform();
    engine::RaycastHit hit;
    const uint32_t mask = engine::LayerMask::GetMask({"Character", "Default", "SimpleStaticObject", "ComplexStaticObject", "BigDynamic"});
    // The nearest hit alone decides: a wall between the NPC and the player gives false.
    if (!engine::Physics::Raycast(body.Position() + Vector3(0, 3, 0), body.Forward().Normalized(), hit, 5, mask)) return false;
    const engine::Collider* c = hit.collider.Get();
    return c && (c->gameObject().CompareTag("Player") || c->gameObject().CompareTag("Robot"));
}

// The blast comes from the pool and takes the body's rotation. If the pool gives nothing, or the
// object has no blast component, no explosion is started.
void SmartHumanoidAnimationController::Smash(HitEntity* owner, const std::vector<engine::GameObject*>& ignored) {
    if (!npc_ || !SmashPrefab) return;
    const engine::Transform& body = npc_->transform();
    engine::GameObject* blast = TakeFromPool(SmashPrefab.Get(), body.Position() + body.Forward(), body.Rotation());
    if (IBlast* explosion = blast ? blast->GetComponent<IBlast>() : nullptr) explosion->StartBlast(owner, ignored);
}
