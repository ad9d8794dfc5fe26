/*
 * Steers an orbiting camera in two rhythms. The physics step filters the target's position, lets
 * targetPos trail it and updates the collision distance; the frame step turns yaw and pitch, then
 * places the camera behind cameraTarget. rotX and rotY are radians, and rotY has the opposite sign
 * to the pitch degrees in the configuration. The order in PostUpdate matters: look input starts
 * from the camera's present direction, placement uses the finished angles, and auto-aim turns the
 * view last.
 */
#include "camera/ThirdPersonCameraMode.h"

#include <algorithm>
#include <cmath>

#include "camera/AutoAim.h"
#include "camera/CameraCollision.h"
#include "camera/FollowPoint.h"
#include "common/Math.h"
#include "controls/InputManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using camera::HasDeadZone;
using engine::Mathf::Clamp01;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kDeg = engine::Mathf::Rad2Deg;
constexpr float kInf = engine::Mathf::Infinity;
constexpr float kEps = engine::Mathf::Epsilon;

Vector3 Direction(float yaw, float pitch) { return camera::Math::ToCartesian(yaw, pitch); }

Vector2 NormalizedOrZero(const Vector2& v) {
    const float len = v.Magnitude();
    return len > 1e-5f ? v / len : Vector2::Zero();
}

void LookAlong(engine::Transform& t, const Vector3& forward) {
    if (forward.SqrMagnitude() > 1e-12f) t.SetRotation(Quaternion::LookRotation(forward, Vector3::Up()));
}
}  // namespace

void ThirdPersonCameraMode::Init() {
    CameraMode::Init();
    const Vector3 target = TargetPosition();
    if (LerpFromLastPos) targetPos = target;
    if (engine::Camera* cam = Cam()) LookAlong(cam->transform(), cameraTarget - cam->transform().Position());
    config = FindConfig();
    lastTargetPos = target;
    targetVelocity = 0;
    targetFilter = PositionFilter(10, 1.0f);
    // Seeding a fresh filter with the current position keeps samples from before Init out of the
    // followed point.
    targetFilter.Reset(target);
    resetTimeout = 0;
}

void ThirdPersonCameraMode::OnActivate() {
    if (config) config->SetCameraMode(DefaultConfiguration);
    targetVelocity = 0;
    // For this long UpdateDir holds the view behind the target at the default pitch, overriding
    // look input.
    activateTimeout = 1.0f;
}

// ---- physics step: the followed point and the collision

void ThirdPersonCameraMode::FixedStepUpdate() {
    const float dt = engine::Time::DeltaTime();
    targetFilter.AddSample(TargetPosition());
    UpdateCollision(dt);
    const Vector2 dz = config ? config->GetVector2("DeadZone") : Vector2::Zero();
    const float spring = Param("Spring");
    if (!HasDeadZone(dz)) {
        targetPos = Vector3::SmoothDamp(targetPos, targetFilter.GetValue(), springVelocity, spring, kInf, dt);
        return;
    }
    const engine::Camera* cam = Cam();
    camera::DeadZoneStep(targetPos, targetFilter.GetValue(), dz, cam ? &cam->transform() : nullptr, springVelocity,
                         spring, dt);
}

void ThirdPersonCameraMode::UpdateCollision(float dt) {
    const engine::Camera* cam = Cam();
    const Vector3 dir = cam ? cam->transform().Forward() : Vector3::Forward();
    follow.Step(collision.Get(), targetPos + GetOffsetPos(), GetTargetHeadPos(), dir, Param("Distance"), targetDistance, dt);
}

// ---- frame

void ThirdPersonCameraMode::GameUpdate() {
    CameraMode::GameUpdate();
    const Vector2 dz = config ? config->GetVector2("DeadZone") : Vector2::Zero();
    // With neither spring nor dead zone there is nothing to ease, so the point takes the filtered
    // value each frame instead of waiting for the next physics step.
    if (Param("Spring") <= 0.0f && !HasDeadZone(dz)) targetPos = targetFilter.GetValue();
}

void ThirdPersonCameraMode::PostUpdate() {
    InputManager* in = Input.Get();
    // Leaves before UpdateDir too, so with input disabled this method neither moves nor turns the
    // camera. The helpers called below rely on this check when they use Input.
    if (disableInput || !in) return;
    const float dt = engine::Time::DeltaTime();
    if (in->GetInput<bool>(InputType::Reset, false)) activateTimeout = 0.1f;
    UpdateFOV();
    const controls::Input& rotate = in->GetInput(InputType::Rotate);
    if (rotate.Valid)
        if (const Vector2* m = std::get_if<Vector2>(&rotate.Value)) RotateCamera(*m, dt);
    UpdateFollow(dt);
    UpdateDistance();
    UpdateYRotation(dt);
    UpdateDir(dt);
    UpdateAutoAim(dt);
}

void ThirdPersonCameraMode::UpdateFOV() {
    if (engine::Camera* cam = Cam()) cam->SetFieldOfView(Param("FOV"));
}

void ThirdPersonCameraMode::RotateCamera(const Vector2& m, float dt) {
    rotationInput = m.x * m.x + m.y * m.y > kEps;
    // Counts the time since the last look input; the automatic turns use it to fade in or to wait.
    rotationInputTimeout += dt;
    if (rotationInput) {
        rotationInputTimeout = 0;
        hasRotated = true;
    }
    // From where the camera points now, so turns made by the blend, auto-aim or effects remain.
    if (const engine::Camera* cam = Cam()) camera::Math::ToSpherical(cam->transform().Forward(), rotX, rotY);
    rotY += m.y * Param("RotationSpeedY");
    rotX += m.x * Param("RotationSpeedX");
    // The limits are degrees with rotY's sign reversed: rotY = -1.2 is p = 68.75, and a
    // RotationYMax of 60 brings rotY back to about -1.047.
    const float p = -rotY * kDeg;
    if (p > Param("RotationYMax")) rotY = -Param("RotationYMax") / kDeg;
    if (p < Param("RotationYMin")) rotY = -Param("RotationYMin") / kDeg;
}

void ThirdPersonCameraMode::UpdateFollow(float dt) {
    targetVelocity = 0;
    if (dt > kEps) {
        const Vector3 delta = targetPos - lastTargetPos;
        // The step is capped at 5 units before dividing, so a teleport gives a bounded speed.
        // lastTargetPos still holds the previous frame's point because UpdateDir stores it at its
        // end.
        targetVelocity = std::min(std::sqrt(delta.x * delta.x + delta.z * delta.z), 5.0f) / dt;
    }
    const controls::Input& move = Input->GetInput(InputType::Move);
    if (!move.Valid) return;
    const Vector2* raw = std::get_if<Vector2>(&move.Value);
    if (!raw) return;
    const Vector2 v = NormalizedOrZero(*raw);
    // The sine is the sideways share of the input: 1 for full right, 0 for straight ahead or no
    // input. At speed 5 with FollowCoef 1, full right turns the view by 1 radian per second once w
    // has reached 1, a second after the last look input.
    const float s = std::sin(std::atan2(v.x, v.y));
    const float w = Clamp01(rotationInputTimeout);
    rotX += s * dt * Param("FollowCoef") * targetVelocity * 0.2f * w;
}

Vector3 ThirdPersonCameraMode::GetOffsetPos() const {
    const engine::Camera* cam = Cam();
    if (!config || !cam || !config->IsVector3("TargetOffset")) return Vector3::Zero();
    const Vector3 o = config->GetVector3("TargetOffset");
    const Vector3 f = camera::Math::VectorXZ(cam->transform().Forward());
    const Vector3 r = camera::Math::VectorXZ(cam->transform().Right());
    return f * o.z + r * o.x + Vector3::Up() * o.y;
}

void ThirdPersonCameraMode::UpdateDistance() {
    cameraTarget = follow.LookAt(targetPos + GetOffsetPos(), GetTargetHeadPos());
}

void ThirdPersonCameraMode::UpdateYRotation(float dt) {
    if (rotationInput || targetVelocity <= 0.1f) return;
    const float p = -rotY * kDeg;
    // At speed 5, AutoYRotation 1 and dt 0.02, t is 0.1 once a second has passed since the last
    // look input, so a pitch of 30 moves to 28 when the default is 10.
    const float t = Clamp01(Clamp01(rotationInputTimeout) * Clamp01(targetVelocity * Param("AutoYRotation") * dt));
    rotY = -(p + (Param("DefaultYRotation") - p) * t) / kDeg;
}

void ThirdPersonCameraMode::UpdateDir(float dt) {
    activateTimeout -= dt;
    const Vector3 targetForward = Target ? Target->Forward() : Vector3::Forward();
    if (activateTimeout > 0) {
        rotY = -Param("DefaultYRotation") / kDeg;
        rotX = std::atan2(targetForward.x, targetForward.z);
    }
    Vector3 dir = Direction(rotX, rotY);
    // Changes dir alone; rotX and rotY pick up the swing when RotateCamera next reads the camera's
    // direction.
    UpdateAutoReset(dir, dt);
    if (engine::Camera* cam = Cam()) {
        engine::Transform& t = cam->transform();
        LookAlong(t, dir);
        t.SetPosition(cameraTarget - t.Forward() * targetDistance);
    }
    lastTargetPos = targetPos;
}

bool ThirdPersonCameraMode::Steering() {
    const controls::Input& move = Input->GetInput(InputType::Move);
    const Vector2* v = move.Valid ? std::get_if<Vector2>(&move.Value) : nullptr;
    return v && v->SqrMagnitude() > kEps;
}

void ThirdPersonCameraMode::UpdateAutoReset(Vector3& dir, float dt) {
    if (!AutoReset) return;
    resetTimeout -= dt;
    if (rotationInputTimeout < 0.1f) resetTimeout = AutoResetTimeout;
    // A steering body heads where the move input points relative to the view, so behind it is
    // where the view already looks; swinging after it would turn its goal too, and body and view
    // would chase each other round (held back or sideways). Steering ends the pending swing.
    if (Steering()) hasRotated = false;
    if (resetTimeout >= 0 || !hasRotated) return;
    const Vector3 targetForward = Target ? Target->Forward() : Vector3::Forward();
    const float y = -Param("DefaultYRotation") / kDeg;
    const float x = std::atan2(targetForward.x, targetForward.z);
    // Yaw compared the short way round: straight behind a body facing -z is both +pi and -pi.
    const float yawLeft = engine::Mathf::DeltaAngle(rotX * kDeg, x * kDeg) / kDeg;
    // Within 0.1 radian, about 5.7 degrees, on both axes the swing counts as done. This frame
    // still takes its step; later ones wait until look input sets hasRotated again.
    if (std::fabs(yawLeft) < 0.1f && std::fabs(y - rotY) < 0.1f) hasRotated = false;
    const Quaternion q = Quaternion::FromToRotation(dir, Direction(x, y));
    dir = Quaternion::Slerp(Quaternion::Identity(), q, dt * AutoResetSpeed * 10.0f) * dir;
}

void ThirdPersonCameraMode::UpdateAutoAim(float dt) {
    camera::IAutoAimSource* source = camera::AutoAim::Source();
    if (!source || !source->UseAutoAim()) return;
    engine::Transform* aimTarget = source->AutoAimTarget();
    if (aimTarget && !aimTarget->gameObject().ActiveInHierarchy()) return;
    const bool aiming = Input->GetInput<bool>(InputType::Aim, false);
    // One turn per press: the flag stays set while aim is held on a target, and letting go or
    // losing the target clears it for the next press.
    if (currentAutoAimPerformed) {
        if (aiming && aimTarget) return;  // this press has had its turn
        currentAutoAimPerformed = false;
        currentAutoAimDuration = 0;
        return;
    }
    if (!aiming || !aimTarget) return;
    engine::Camera* cam = Cam();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    const float k = Clamp01(AutoAimSensitivity * dt);
    const Vector3 f = t.Forward();
    // g keeps its full length while f has length 1, so the same k turns the view further for a
    // distant target: at 10 units, 90 degrees aside, k = 0.02 gives about 11.5 degrees.
    const Vector3 g = aimTarget->Position() + source->TargetLocalOffset() - t.Position();
    LookAlong(t, f + (g - f) * k);
    currentAutoAimDuration += dt;
    if (currentAutoAimDuration >= AutoAimDuration) currentAutoAimPerformed = true;
}
