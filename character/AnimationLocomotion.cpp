/*
 * Turns player input and surface readings into the animation state, movement amounts, ground
 * contact and velocity kept in c_. ConvertMoveInput produces the forward, turn and strafe amounts
 * that the turning methods then use. AnimOnGroundCheck settles the ground flag, which capsule
 * scaling and friction depend on, and snaps the body to the ground. The grounded and airborne
 * handlers shape the velocity, start jumps and decide when a fall becomes a glide, which the
 * flight object carries out.
 */
#include "character/AnimationLocomotion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "character/AnimationControllerData.h"
#include "character/AnimationFlight.h"
#include "character/WaterSensor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
// No positive float is smaller, so a magnitude below this is exactly zero: even the slightest
// input counts as movement.
constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();
}

void AnimationLocomotion::UpdateAnimState() {
    AnimState candidate = c_.defAnimState;
    if (c_.defAnimState == AnimState::Fly && !c_.IsSuperFlying) {
        c_.defAnimState = AnimState::Move;
        // When flight has ended, the default becomes Move at once but this call still yields Fly;
        // the next call yields Move. Starting flight has no such delay.
        candidate = AnimState::Fly;
    } else if (c_.defAnimState == AnimState::Move && c_.IsSuperFlying) {
        c_.defAnimState = AnimState::Fly;
        candidate = AnimState::Fly;
    }
    // Taken before the switch rewrites the state. It makes aiming choose FlyAim over MoveAim and
    // makes crouch ignored in flight.
    const bool flying = c_.animState == AnimState::Fly || c_.animState == AnimState::FlyAim;
    switch (c_.animState) {
        case AnimState::Move:
        case AnimState::MoveAim:
        case AnimState::Crouch:
        case AnimState::Fly:
        case AnimState::FlyAim:
            if (c_.input.die) c_.animState = AnimState::Death;
            else if (!flying && c_.input.crouch) c_.animState = AnimState::Crouch;
            else if (c_.input.AttackState.Aim) c_.animState = flying ? AnimState::FlyAim : AnimState::MoveAim;
            else c_.animState = candidate;
            break;
        case AnimState::Death:
            if (c_.input.reset) c_.animState = candidate;
            break;
        case AnimState::Jump:
            // Only flight ends a jump here; landing ends it in AnimOnGroundCheck and a fast fall
            // in HandleAirborneVelocities.
            if (c_.IsSuperFlying) c_.animState = AnimState::Fly;
            break;
        default:
            break;  // obstacles, walls and vehicles end their own states
    }
}

void AnimationLocomotion::ConvertMoveInput() {
    if (!c_.input.sprint) {
        // Scales the stored input in place, so this must run once per fresh input; a second call
        // would slow the walk again.
        c_.input.camMove *= c_.moveToSprintMultiplier;
        c_.input.inputMove *= c_.moveToSprintMultiplier;
    }
    Vector3 local = c_.transform().InverseTransformDirection(c_.input.camMove);
    // Aiming and unsprinted flight sidestep with the raw stick and do not turn. Otherwise the body
    // turns towards the movement: local (1, 0, 1) gives a turn of about 0.785 radians.
    if (c_.input.AttackState.Aim || (c_.IsSuperFlying && !c_.input.sprint)) {
        c_.strafeAmount = c_.input.inputMove.x;
        c_.turnAmount = 0;
        c_.forwardAmount = c_.input.inputMove.y;
    } else {
        c_.forwardAmount = local.z;
        c_.turnAmount = std::atan2(local.x, local.z);
        c_.strafeAmount = local.x;
    }
}

void AnimationLocomotion::TurnTowardsCameraForward() {
    // Only a character not moving forward or back is turned to the look point. The turn is added
    // to turnAmount, so this must follow ConvertMoveInput, which overwrites it.
    if (std::fabs(c_.forwardAmount) >= 0.01f) return;
    Vector3 local = c_.transform().InverseTransformDirection(c_.lookPos - c_.transform().Position());
    float angle = std::atan2(local.x, local.z) * engine::Mathf::Rad2Deg;
    if (std::fabs(angle) > c_.advancedSettings.autoTurnThresholdAngle)
        c_.turnAmount += angle * c_.advancedSettings.autoTurnSpeed * 0.001f;
}

void AnimationLocomotion::ScaleCapsule() {
    if (!c_.capsule) return;
    const bool onGround = c_.AnimOnGround;
    float factor = 1;
    if (c_.animState == AnimState::Crouch && onGround) factor = c_.advancedSettings.crouchHeightFactor;
    else if (c_.animState == AnimState::Fly || c_.animState == AnimState::FlyAim) factor = c_.advancedSettings.FlyHeightFactor;
    const float target = c_.originalHeight * factor;
    const float dt = engine::Time::DeltaTime();
    if (std::fabs(c_.capsule->Height() - target) > 0.01f)
        c_.capsule->SetHeight(engine::Mathf::MoveTowards(c_.capsule->Height(), target, 4 * dt));
    // The centre sits at half the height and moves at half the height's rate, which keeps the
    // capsule's foot in place. Shrinking from 1.8 to 0.9 takes 0.225 s for both.
    const Vector3 centre = Vector3::Up() * (target * 0.5f);
    if ((c_.capsule->Center() - centre).SqrMagnitude() >= 1e-10f)
        c_.capsule->SetCenter(Vector3::MoveTowards(c_.capsule->Center(), centre, 2 * dt));
}

void AnimationLocomotion::ApplyExtraTurnRotation() {
    if (c_.animState != AnimState::Move && c_.animState != AnimState::Crouch && c_.animState != AnimState::Fly) return;
    const auto& a = c_.advancedSettings;
    // Blends the two turn speeds by forward movement: 180 standing and 360 moving give 270 at 0.5.
    // Moving backwards clamps to the standing speed.
    float speed = a.stationaryTurnSpeed + (a.movingTurnSpeed - a.stationaryTurnSpeed) * engine::Mathf::Clamp01(c_.forwardAmount);
    c_.transform().Rotate(Vector3::Up(), c_.turnAmount * speed * engine::Time::DeltaTime());
}

bool AnimationLocomotion::ShouldStickToTheGround() const {
    return c_.animState != AnimState::Jump && c_.animState != AnimState::WallClimb && c_.animState != AnimState::Fly &&
           c_.animState != AnimState::FlyAim && !c_.ropeIsActive && !c_.Swimming();
}

void AnimationLocomotion::AnimOnGroundCheck() {
    if (c_.animState == AnimState::Obstacle) return;
    if (c_.Swimming() && !c_.ropeIsActive) {
        if (c_.rbody) c_.rbody->SetUseGravity(false);
        c_.animState = AnimState::Move;
        flight_.SetGliding(false);
    }
    const bool wasOnGround = c_.AnimOnGround;
    bool sample = true;
    // While rising faster than half the jump power the ground is not sampled. With a power of 10,
    // a speed of 7 keeps the flag and 4 samples again. Otherwise a jump would be grounded right
    // after take-off, while the feet are still near the floor.
    if (c_.velocity.y < c_.jumpPower * 0.5f) {
        c_.AnimOnGround = false;
        if (!c_.IsSuperFlying && !c_.Swimming() && c_.rbody) c_.rbody->SetUseGravity(true);
    } else if (!c_.IsSuperFlying) {
        sample = false;  // rising fast: the ground flag stays as it was
    } else {
        c_.AnimOnGround = false;
    }
    if (sample) {
        c_.AnimOnGround = c_.surfaceSensor && c_.surfaceSensor->AboveGround();
        if (!c_.AnimOnGround) {
            // Records the last moment in the air, from which CanJump measures its delay after
            // landing.
            c_.lastAirTime = engine::Time::GameTime();
        } else {
            if (ShouldStickToTheGround() && !c_.IsSuperFlying) {
                engine::Transform& t = c_.transform();
                bool held = false;
                // The snap needs a body that is not rising and a clear 0.7 units ahead, so it does
                // not drag the character into a wall or step.
                if (c_.velocity.y <= 0 && c_.rbody &&
                    !engine::Physics::Raycast(t.Position(), t.Forward(), 0.7f, c_.advancedSettings.GroundLayerMask)) {
                    held = true;
                    // Walking speed sets the snap speed, with a floor of 0.1 so a standing body
                    // still settles. A gap above 0.2 raises it to at least groundStickyEffect.
                    // With an effect of 5, speed 2 and a 0.02 s step, a small gap closes by up to
                    // 0.2 and a large one by up to 0.5.
                    float stepSpeed = std::max(Vector3::Dot(c_.velocity, t.Forward()), 0.1f);
                    const float ground = c_.surfaceSensor->CurrGroundSurfaceHeight();
                    if (std::fabs(ground - t.Position().y) > 0.2f) stepSpeed = std::max(stepSpeed, c_.advancedSettings.groundStickyEffect);
                    Vector3 pos = c_.rbody->Position();
                    Vector3 target(pos.x, ground, pos.z);
                    c_.rbody->MovePosition(Vector3::MoveTowards(
                        pos, target, stepSpeed * engine::Time::DeltaTime() * c_.advancedSettings.groundStickyEffect));
                    Quaternion yaw = Quaternion::Euler(0, t.EulerAngles().y, 0);
                    c_.rbody->MoveRotation(yaw);
                    if (c_.isPlayer) t.SetRotation(yaw);
                }
                flight_.SetGliding(false);
                // Held by the snapping, not by gravity. When something in front stops the snap
                // (a body landing against a wall), gravity stays on so the body still settles
                // instead of hovering above the ground.
                if (c_.rbody && held) c_.rbody->SetUseGravity(false);
            }
            if (c_.animState == AnimState::Jump) c_.animState = c_.defAnimState;
        }
    }
    // Landing: once, on the step the flag turns on (a fast rise keeps the flag, so no landing).
    if (c_.AnimOnGround && !wasOnGround && !c_.IsSuperFlying && c_.OnFallImpactCallback) {
        // Reports the velocity stored by an earlier call, since the sampling below comes after
        // this point. Horizontal speed is cleared only when a callback is set.
        c_.OnFallImpactCallback(c_.prevFallVelocity);
        c_.velocity.x = c_.velocity.z = 0;
    }
    if (c_.FUCounts >= 5) {
        c_.prevFallVelocity = c_.transform().InverseTransformDirection(c_.velocity);
        c_.FUCounts = 0;
    }
}

void AnimationLocomotion::SetFriction() {
    if (!c_.coll) return;
    // High friction holds a standing character in place; zero friction lets a moving or airborne
    // one slide along surfaces instead of catching on them.
    if (c_.AnimOnGround && !c_.IsSuperFlying && c_.input.camMove.Magnitude() < kSmallestFloat) {
        c_.coll->SetMaterial(c_.advancedSettings.highFrictionMaterial);
    } else {
        c_.coll->SetMaterial(c_.advancedSettings.zeroFrictionMaterial);
        if (c_.rbody) c_.rbody->SetConstraints(engine::kFreezeRotationX | engine::kFreezeRotationZ);
    }
}

void AnimationLocomotion::HandleGroundedVelocities() {
    c_.velocity.y = 0;
    if (c_.input.camMove.Magnitude() < kSmallestFloat) c_.velocity.x = c_.velocity.z = 0;
    if (c_.input.jump && CanJump()) {
        c_.JumpEvent.Raise();
        // Clearing the flag and launching at full jumpPower belong together: the next ground check
        // sees a speed above half of it and leaves the flag off.
        c_.AnimOnGround = false;
        c_.animState = AnimState::Jump;
        c_.velocity = Vector3(c_.input.camMove.x * c_.airSpeed, c_.jumpPower, c_.input.camMove.z * c_.airSpeed);
    }
    if (c_.CharacterModel) c_.CharacterModel->transform().SetLocalRotation(Quaternion::Identity());
}

bool AnimationLocomotion::CanJump() const {
    if (!c_.MainAnimator || !c_.MainAnimator->GetCurrentAnimatorStateInfo(c_.BaseLayer).IsName("Grounded")) return false;
    // The delay counts from the last airborne moment, so holding jump cannot relaunch on the very
    // step of landing.
    if (!(engine::Time::GameTime() > c_.lastAirTime + c_.advancedSettings.jumpRepeatDelayTime)) return false;
    if (c_.coll) {
        // Starts 0.2 below the top of the collider's bounds, so for an upright body the 0.7 ray
        // looks about 0.5 above the head for a ceiling.
        Vector3 top = c_.coll->GetBounds().Max() - c_.transform().Up() * 0.2f;
        if (engine::Physics::Raycast(top, c_.transform().Up(), 0.7f, c_.advancedSettings.GroundLayerMask)) return false;
    }
    return c_.animState == AnimState::Move || c_.animState == AnimState::Jump || c_.animState == AnimState::WallClimb ||
           c_.animState == AnimState::GetInOutVehicle;
}

// Prefers the animated body's main rigidbody, then the controller's own, and falls back to 1 when
// there is neither.
float AnimationLocomotion::BodyMass() const {
    if (IAnimatedBody* human = c_.Body())
        if (auto* body = human->MainRigidbody()) return body->Mass();
    return c_.rbody ? c_.rbody->Mass() : 1.0f;
}

void AnimationLocomotion::HandleAirborneVelocities() {
    const bool gravity = !c_.ropeIsActive && c_.animState != AnimState::WallClimb;
    if (gravity && c_.rbody) c_.rbody->SetUseGravity(true);
    const float dt = engine::Time::DeltaTime();
    if (c_.useGravityMults) {
        c_.gravityMultiplier = c_.animState == AnimState::Move ? c_.fallGravityMultiplier : c_.jumpGravityMultiplier;
    } else {
        Vector3 target = c_.input.camMove * c_.airSpeed;
        float f = engine::Mathf::Clamp01(dt * c_.airControl);
        // Moves the horizontal velocity part of the way to the input's target: with an airControl
        // of 2 and a 0.02 s step, 4% of the difference.
        c_.velocity.x += (target.x - c_.velocity.x) * f;
        c_.velocity.z += (target.z - c_.velocity.z) * f;
    }
    if (c_.rbody && c_.rbody->UseGravity()) {
        Vector3 g = engine::Physics::Gravity();
        // The engine already applies normal gravity, so only the surplus is added. A multiplier of
        // 2 adds one more g, and 1 adds nothing.
        c_.rbody->AddForce((g * c_.gravityMultiplier - g) * BodyMass());
    }
    if (c_.isPlayer) {
        c_.velocity += c_.transform().Forward() * 0.1f;
        const float fall = c_.rbody ? -c_.rbody->Velocity().y : 0.0f;
        if (fall > c_.jumpToFallSpeed && c_.animState == AnimState::Jump) c_.animState = AnimState::Move;
        // Decided anew on each call, so a fall that slows below the threshold ends the glide. The
        // height test casts rays only when the fall is fast enough, and a glide overwrites the
        // horizontal velocity computed above.
        flight_.SetGliding(fall > c_.fallToGlideSpeed && flight_.EnoughHeightForGlide());
        // Caps the fall only: with a limit of 30, -42 becomes -30 while upward speeds pass
        // unchanged.
        c_.velocity.y = std::max(c_.velocity.y, -c_.MaxFallSpeed);
    }
}

// Must run after UpdateAnimState, which would otherwise replace the forced crouch with the default
// state.
void AnimationLocomotion::PreventStandingInLowHeadroom() {
    if (c_.input.crouch || !c_.capsule || !c_.rbody) return;
    const float half = c_.capsule->Radius() * 0.5f;
    engine::RaycastHit hit;
    // Measures against the original height, since the capsule may already be shrunk. With a radius
    // of 0.4 and a height of 1.8, a 0.2 sphere travels from 0.2 to 1.8 above the body's position;
    // being narrower than the capsule, it ignores walls close at the side.
    if (engine::Physics::SphereCast(c_.rbody->Position() + Vector3::Up() * half, half, Vector3::Up(), hit, c_.originalHeight - half))
        c_.animState = AnimState::Crouch;
}
