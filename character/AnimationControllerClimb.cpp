// The climbing side of the animation controller: vaulting over low obstacles and hanging on,
// moving along and jumping off walls.
#include <cmath>
#include <limits>

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/AnimationController.h"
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

// Allows a vault only from a walking or aiming body, or one in the vehicle state, that stands on
// the ground, is free of the rope and is asked to jump. The jump request thus becomes a climb when
// an obstacle is ahead.
bool AnimationController::CanClimb() const {
    const bool state = animState == AnimState::Move || animState == AnimState::MoveAim ||
                       animState == AnimState::GetInOutVehicle;
    return EnableClimbOverObstacles && input.jump && state && !ropeIsActive && AnimOnGround;
}

void AnimationController::CheckForObstacles() {
    if (!CanClimb()) return;
    engine::Transform& t = transform();
    obstacle = ObstacleHelper::FindObstacle(t.Position(), t.Forward(), 3, 3, ObstaclesLayerMask);
    // Any other result ends the search with the state untouched, so the jump can go on as usual.
    if (obstacle.Type != ObstacleType::ObstacleLow && obstacle.Type != ObstacleType::ObstacleMedium) return;
    animState = AnimState::Obstacle;
    // UpdateAnimator fires climbTriggerHash when it finds this flag, so the hash must be set
    // before the step reaches it.
    climbTrigger = true;
    startClimbEvent = false;
    const bool low = obstacle.Type == ObstacleType::ObstacleLow;
    climbVelocity = low ? advancedSettings.climbVelocityLow : advancedSettings.climbVelocityMedium;
    climbTriggerHash = low ? P::ClimbLowHash : P::ClimbMediumHash;
    const Quaternion look = Quaternion::LookRotation(-obstacle.WallNormal);
    if (Tweener* tw = Tweener::Instance()) tw->RotateTo(&t, Quaternion::Euler(0, look.EulerAngles().y, 0), 0.3f);
}

void AnimationController::ClimbStart() {
    startClimbEvent = true;
    // With gravity on and the capsule enabled, the body would sag or catch on the edge while it is
    // drawn over it. ClimbEnd restores both, so the two calls belong together.
    if (rbody) rbody->SetUseGravity(false);
    if (capsule) capsule->SetEnabled(false);
}

void AnimationController::ClimbEnd() {
    startClimbEvent = false;
    // Only a climb ends here: resurrection calls it whatever the state.
    if (animState == AnimState::Obstacle) animState = defAnimState;
    if (rbody) rbody->SetUseGravity(true);
    if (capsule) capsule->SetEnabled(true);
}

void AnimationController::ObstacleRootMotion() {
    if (!startClimbEvent || !rbody) return;
    const float dt = engine::Time::DeltaTime();
    // Aims slightly above the wall point so that the body ends on top of the edge rather than in
    // it.
    const Vector3 target = obstacle.WallPoint + Vector3::Up() * 0.1f;
    const Vector3 at = Vector3::SmoothDamp(rbody->Position(), target, obstacleVelocity, dt * climbVelocity,
                                           std::numeric_limits<float>::infinity(), dt);
    rbody->MovePosition(at);
    // Leftover velocity would add its own movement to the position set above.
    rbody->SetVelocity(Vector3::Zero());
}

bool AnimationController::IsClimbAngle(const Vector3& normal) const {
    // With a limit of 0.3, a normal of (1, 0, 0) gives 0 and can be climbed, while (0.8, 0.6, 0)
    // gives 0.6 and cannot.
    return std::fabs(Vector3::Dot(normal, Vector3::Up())) < climbDotParameter;
}

void AnimationController::SetHasWall(bool value) {
    // The camera is told only about a change, not in each step on the wall.
    if (value == hasWall) return;
    if (CameraManager* cm = CameraManager::Instance())
        if (CameraMode* mode = cm->GetCurrentCameraMode()) mode->SetCameraConfigMode(value ? "WallClimb" : "Default");
    hasWall = value;
}

void AnimationController::WallClimbCheck() {
    // The wall flag is refreshed before the state is judged below, so a wall lost in this step
    // ends the climb in this step.
    if (AnimOnGround) SetHasWall(false);
    else CheckClimbSensors();
    if (animState != AnimState::WallClimb) return;
    if (input.jump && WallNormal.SqrMagnitude() >= 1e-10f) {
        JumpOffTheWall();
        return;
    }
    if (AnimOnGround || !hasWall) animState = AnimState::Move;
}

void AnimationController::CheckClimbSensors() {
    bool climbToTop = false;
    if (climbingSensors) {
        bool wall = false;
        climbingSensors->CheckWall(wall, climbToTop);
        SetHasWall(wall);
    }
    if (input.jump && hasWall && rbody && rbody->Velocity().y > 0) {
        if (auto* weapons = gameObject().GetComponentInChildren<IWeaponHolder>()) weapons->ActivateFists();
        return;
    }
    if (climbToTop && animState == AnimState::WallClimb && !tweening) {
        if (!rbody || !climbingSensors || !climbingSensors->TopPoint) return;
        // While this is set, neither a second pull nor a new attachment can start. The callback
        // clears it, or the else branch does when there is no tweener.
        tweening = true;
        engine::Transform& body = rbody->transform();
        // The top probe's height and 0.67 ahead of it: the body pulls itself over the edge.
        const Vector3 local = climbingSensors->TopPoint->LocalPosition() + Vector3::Forward() / 1.5f;
        const Vector3 target = body.TransformPoint(local);
        engine::Ref<AnimationController> self(this);
        if (Tweener* tw = Tweener::Instance())
            tw->MoveTo(&body, target, 0.2f, [self] {
                if (self) self->tweening = false;
            });
        else tweening = false;
        return;
    }
    // A held jump blocks the attachment even when the body is falling; it must be released before
    // the wall can be grabbed.
    if (hasWall && !AnimOnGround && !tweening && !input.jump && !RopeFlyStarting()) {
        animState = AnimState::WallClimb;
        if (rbody) rbody->SetUseGravity(false);
        strafeAmount = input.inputMove.x;
        forwardAmount = input.inputMove.y;
        OnWallAttached();
    }
}

void AnimationController::JumpOffTheWall() {
    animState = defAnimState;
    if (climbingSensors) climbingSensors->DisableSensorsForJumpOffTheWall();
    // The normal points away from the wall, so a normal of (0, 0, -1) with a force of 5 gives the
    // impulse (0, 0, -5).
    if (rbody) rbody->AddForce(WallNormal * JumpOffTheWallForce, engine::ForceMode::Impulse);
}

void AnimationController::OnCollisionStay(const engine::Collision& collision) {
    if (animState != AnimState::WallClimb) return;
    WallNormal = Vector3::Zero();
    reverseTurn = false;
    double sx = 0, sy = 0, sz = 0;
    for (const auto& c : collision.contacts) {
        // The first contact has nothing to be compared with. Later ones are compared with the
        // growing sum: after two equal normals its length is 2, so a third one 60 degrees away
        // gives 1 and is not taken for a corner.
        if (sx != 0 || sy != 0 || sz != 0) {
            const double dot = sx * c.normal.x + sy * c.normal.y + sz * c.normal.z;
            if (dot < 0.8) reverseTurn = true;  // a corner
        }
        sx += c.normal.x;
        sy += c.normal.y;
        sz += c.normal.z;
        // Floor contacts take part in the corner test but must not tilt the direction the body
        // faces.
        if (IsClimbAngle(c.normal)) WallNormal += c.normal;
    }
    // Without a climbable contact the rotation stays as it was, and the normal left near zero also
    // keeps WallClimbCheck from jumping off.
    if (WallNormal.SqrMagnitude() < 1e-10f || !hasWall || !rbody) return;
    WallNormal = WallNormal.Normalized();
    rbody->transform().SetRotation(Quaternion::LookRotation(-WallNormal, Vector3::Up()));
}

void AnimationController::WallClimbRootMotion() {
    engine::Animator* a = MainAnimator.Get();
    if (!a || !rbody || engine::Time::DeltaTime() <= 0) return;
    engine::Transform& body = rbody->transform();
    Vector3 local = body.InverseTransformDirection(a->Velocity());
    // The animator's velocity is moved into body space first, so that z is the direction into the
    // wall and can be replaced alone.
    local.z = reverseTurn ? 0 : ClimbingForwardSpeed;
    rbody->SetVelocity(body.TransformDirection(local));
}
