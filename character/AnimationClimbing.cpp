/*
 * Lets the body vault over low and medium obstacles and hang on, move along and leave walls,
 * working on the controller data it holds by reference. A vault begins in CheckForObstacles, waits
 * for the clip's event to call ClimbStart, is carried by ObstacleRootMotion and finishes in
 * ClimbEnd. On a wall, WallClimbCheck refreshes the sensors' answer and settles the state,
 * FaceWall derives the wall normal from the contacts, and WallClimbRootMotion turns the clip's
 * velocity into the body's. Jumping off depends on the normal that FaceWall stored earlier.
 */
#include "character/AnimationClimbing.h"

#include <cmath>
#include <limits>

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/AnimationControllerData.h"
#include "character/AnimatorParameters.h"
#include "character/ClimbingSensors.h"
#include "character/Tweener.h"
#include "common/WeaponHolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collision.h"

using engine::Quaternion;
using engine::Vector3;
namespace P = AnimatorParameters;

bool AnimationClimbing::CanClimb() const {
    const bool state = c_.animState == AnimState::Move || c_.animState == AnimState::MoveAim ||
                       c_.animState == AnimState::GetInOutVehicle;
    return c_.EnableClimbOverObstacles && c_.input.jump && state && !c_.ropeIsActive && c_.AnimOnGround;
}

void AnimationClimbing::CheckForObstacles() {
    if (!CanClimb()) return;
    engine::Transform& t = c_.transform();
    c_.obstacle = ObstacleHelper::FindObstacle(t.Position(), t.Forward(), 3, 3, c_.ObstaclesLayerMask);
    if (c_.obstacle.Type != ObstacleType::ObstacleLow && c_.obstacle.Type != ObstacleType::ObstacleMedium) return;
    c_.animState = AnimState::Obstacle;
    c_.climbTrigger = true;
    // ObstacleRootMotion stays idle until ClimbStart sets this again, so the body is not drawn to
    // the wall point before the clip is ready.
    c_.startClimbEvent = false;
    const bool low = c_.obstacle.Type == ObstacleType::ObstacleLow;
    c_.climbVelocity = low ? c_.advancedSettings.climbVelocityLow : c_.advancedSettings.climbVelocityMedium;
    c_.climbTriggerHash = low ? P::ClimbLowHash : P::ClimbMediumHash;
    // Only the yaw is kept, so a sloping face cannot tilt the body. A normal of (-1, 0, 0) gives
    // the direction (1, 0, 0), which is a yaw of 90 degrees.
    const Quaternion look = Quaternion::LookRotation(-c_.obstacle.WallNormal);
    if (Tweener* tw = Tweener::Instance()) tw->RotateTo(&t, Quaternion::Euler(0, look.EulerAngles().y, 0), 0.3f);
}

void AnimationClimbing::ClimbStart() {
    c_.startClimbEvent = true;
    if (c_.rbody) c_.rbody->SetUseGravity(false);
    if (c_.capsule) c_.capsule->SetEnabled(false);
}

void AnimationClimbing::ClimbEnd() {
    c_.startClimbEvent = false;
    // Only a climb ends here: resurrection calls it whatever the state.
    if (c_.animState == AnimState::Obstacle) c_.animState = c_.defAnimState;
    if (c_.rbody) c_.rbody->SetUseGravity(true);
    if (c_.capsule) c_.capsule->SetEnabled(true);
}

void AnimationClimbing::ObstacleRootMotion() {
    if (!c_.startClimbEvent || !c_.rbody) return;
    const float dt = engine::Time::DeltaTime();
    const Vector3 target = c_.obstacle.WallPoint + Vector3::Up() * 0.1f;
    // The smoothing time is the step times climbVelocity, so a larger climbVelocity makes a slower
    // climb: a step of 0.02 with 5 gives 0.1 seconds. obstacleVelocity carries the damping from
    // step to step.
    const Vector3 at = Vector3::SmoothDamp(c_.rbody->Position(), target, c_.obstacleVelocity, dt * c_.climbVelocity,
                                           std::numeric_limits<float>::infinity(), dt);
    c_.rbody->MovePosition(at);
    c_.rbody->SetVelocity(Vector3::Zero());
}

bool AnimationClimbing::IsClimbAngle(const Vector3& normal) const {
    // For a unit normal the dot product is the cosine of its angle to up: 0 for an upright wall, 1
    // for a floor, -1 for a ceiling. The absolute value rejects floors and ceilings alike.
    return std::fabs(Vector3::Dot(normal, Vector3::Up())) < c_.climbDotParameter;
}

void AnimationClimbing::SetHasWall(bool value) {
    if (value == c_.hasWall) return;
    if (CameraManager* cm = CameraManager::Instance())
        if (CameraMode* mode = cm->GetCurrentCameraMode()) mode->SetCameraConfigMode(value ? "WallClimb" : "Default");
    c_.hasWall = value;
}

void AnimationClimbing::WallClimbCheck() {
    if (c_.AnimOnGround) SetHasWall(false);
    else CheckClimbSensors();
    if (c_.animState != AnimState::WallClimb) return;
    // A zero normal means that no climbable contact has been recorded, and the impulse would then
    // have no direction.
    if (c_.input.jump && c_.WallNormal.SqrMagnitude() >= 1e-10f) {
        JumpOffTheWall();
        return;
    }
    if (c_.AnimOnGround || !c_.hasWall) c_.animState = AnimState::Move;
}

void AnimationClimbing::CheckClimbSensors() {
    bool climbToTop = false;
    if (c_.climbingSensors) {
        bool wall = false;
        c_.climbingSensors->CheckWall(wall, climbToTop);
        SetHasWall(wall);
    }
    // A body still rising from a jump does not attach yet; it only frees its hands for the wall.
    if (c_.input.jump && c_.hasWall && c_.rbody && c_.rbody->Velocity().y > 0) {
        if (auto* weapons = c_.gameObject().GetComponentInChildren<IWeaponHolder>()) weapons->ActivateFists();
        return;
    }
    if (climbToTop && c_.animState == AnimState::WallClimb && !c_.tweening) {
        if (!c_.rbody || !c_.climbingSensors || !c_.climbingSensors->TopPoint) return;
        c_.tweening = true;
        engine::Transform& body = c_.rbody->transform();
        // The top probe's height and 0.67 ahead of it: the body pulls itself over the edge.
        const Vector3 local = c_.climbingSensors->TopPoint->LocalPosition() + Vector3::Forward() / 1.5f;
        const Vector3 target = body.TransformPoint(local);
        // The tween finishes later, when the controller may already be gone, so the callback holds
        // a reference it can test instead of a bare pointer.
        engine::Ref<AnimationControllerData> self(&c_);
        if (Tweener* tw = Tweener::Instance())
            tw->MoveTo(&body, target, 0.2f, [self] {
                if (self) self->tweening = false;
            });
        else c_.tweening = false;
        return;
    }
    // This runs again in each step on the wall, so the raw input replaces the move amounts that
    // the controller's step converted earlier. A rope flight that is just starting is left out
    // because attaching would disable the rope.
    if (c_.hasWall && !c_.AnimOnGround && !c_.tweening && !c_.input.jump && !c_.RopeFlyStarting()) {
        c_.animState = AnimState::WallClimb;
        if (c_.rbody) c_.rbody->SetUseGravity(false);
        c_.strafeAmount = c_.input.inputMove.x;
        c_.forwardAmount = c_.input.inputMove.y;
        // Hanging on the wall ends the rope's stage.
        c_.ropeState = AnimationControllerData::RopeShootState::Default;
        if (c_.rope) c_.rope->Disable();
    }
}

void AnimationClimbing::JumpOffTheWall() {
    c_.animState = c_.defAnimState;
    // Without this pause the sensors could find the same wall in the next step and attach the body
    // again.
    if (c_.climbingSensors) c_.climbingSensors->DisableSensorsForJumpOffTheWall();
    if (c_.rbody) c_.rbody->AddForce(c_.WallNormal * c_.JumpOffTheWallForce, engine::ForceMode::Impulse);
}

void AnimationClimbing::FaceWall(const engine::Collision& collision) {
    if (c_.animState != AnimState::WallClimb) return;
    c_.WallNormal = Vector3::Zero();
    c_.reverseTurn = false;
    double sx = 0, sy = 0, sz = 0;
    for (const auto& c : collision.contacts) {
        if (sx != 0 || sy != 0 || sz != 0) {
            const double dot = sx * c.normal.x + sy * c.normal.y + sz * c.normal.z;
            // The sum is not normalised. Normals (1, 0, 0) and (0, 0, 1) give 0 and count as a
            // corner, while two equal ones give 1 and do not.
            if (dot < 0.8) c_.reverseTurn = true;  // a corner
        }
        sx += c.normal.x;
        sy += c.normal.y;
        sz += c.normal.z;
        if (IsClimbAngle(c.normal)) c_.WallNormal += c.normal;
    }
    if (c_.WallNormal.SqrMagnitude() < 1e-10f || !c_.hasWall || !c_.rbody) return;
    c_.WallNormal = c_.WallNormal.Normalized();
    c_.rbody->transform().SetRotation(Quaternion::LookRotation(-c_.WallNormal, Vector3::Up()));
}

void AnimationClimbing::WallClimbRootMotion() {
    engine::Animator* a = c_.MainAnimator.Get();
    if (!a || !c_.rbody || engine::Time::DeltaTime() <= 0) return;
    engine::Transform& body = c_.rbody->transform();
    Vector3 local = body.InverseTransformDirection(a->Velocity());
    // The clip keeps its sideways and vertical speed, while the forward part becomes a steady push
    // that holds the body against the wall. In a corner the push is dropped.
    local.z = c_.reverseTurn ? 0 : c_.ClimbingForwardSpeed;
    c_.rbody->SetVelocity(body.TransformDirection(local));
}
