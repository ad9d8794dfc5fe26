/*
 * Follows a fast target in two stages. The physics step samples the target, steps the camera
 * distance against collisions and moves the followed point; PostUpdate then reads the right stick,
 * settles yaw and pitch and places the camera behind that point. The stages share targetPos,
 * targetDistance and the smoothed velocity, which sets the extra distance for later physics steps.
 * Init has to run first because it fetches the configuration, and without one Param gives 0.
 */
#include "camera/VehicleCameraMode.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraCollision.h"
#include "common/Math.h"
#include "controls/Controls.h"
#include "controls/InputManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kDeg = engine::Mathf::Rad2Deg;
constexpr float kEps = engine::Mathf::Epsilon;

Vector3 Direction(float yaw, float pitch) { return camera::Math::ToCartesian(yaw, pitch); }

// Takes the half angle from both the vector part and w, which stays accurate for tiny rotations
// where w alone rounds to 1. The absolute value makes q and -q, the same rotation, give the same
// angle, from 0 to 180 degrees.
float ExactAngle(const Quaternion& q) {
    const float v = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    return 2.0f * std::atan2(v, std::fabs(q.w)) * kDeg;
}

void LookAlong(engine::Transform& t, const Vector3& forward) {
    if (forward.SqrMagnitude() > 1e-12f) t.SetRotation(Quaternion::LookRotation(forward, Vector3::Up()));
}
}  // namespace

void SpeedCameraMode::Init() {
    CameraMode::Init();
    const Vector3 target = TargetPosition();
    if (LerpFromLastPos) targetPos = target;
    if (engine::Camera* cam = Cam()) LookAlong(cam->transform(), cameraTarget - cam->transform().Position());
    config = FindConfig();
    // Starting from the present position keeps the first velocity from being a jump from wherever
    // the mode last stood.
    lastTargetPos = target;
    targetVelocity = Vector3::Zero();
    targetFilter = PositionFilter(10, 1.0f);
    targetFilter.Reset(target);
    velocityFilter = PositionFilter(10, 1.0f);
    velocityFilter.Reset(Vector3::Zero());
    resetTimeout = 0;
}

void SpeedCameraMode::OnActivate() {
    if (config) config->SetCameraMode(DefaultConfiguration);
    activateTimeout = 1.0f;
    targetVelocity = Vector3::Zero();
}

float SpeedCameraMode::FlightPitch() const {
    const Vector3 v = velocityFilter.GetValue();
    if (v.SqrMagnitude() < 1e-12f) return 0.0f;
    return Quaternion::LookRotation(v, Vector3::Up()).EulerAngles().x;
}

// ---- physics step

void SpeedCameraMode::UpdateCollision(float dt) {
    const engine::Camera* cam = Cam();
    const Vector3 dir = cam ? cam->transform().Forward() : Vector3::Forward();
    follow.Step(collision.Get(), targetPos + GetOffsetPos(), GetTargetHeadPos(), dir,
                Param("Distance") + rollbackDistance, targetDistance, dt);
}

void SpeedCameraMode::FollowStep(const Vector3& smoothFrom, const Vector3& toward, float dt) {
    const Vector2 dz = config ? config->GetVector2("DeadZone") : Vector2::Zero();
    const float spring = Param("Spring");
    // With a dead zone the step works from the filtered target position, and smoothFrom and toward
    // are not used.
    if (camera::HasDeadZone(dz)) {
        const engine::Camera* cam = Cam();
        camera::DeadZoneStep(targetPos, targetFilter.GetValue(), dz, cam ? &cam->transform() : nullptr,
                             springVelocity, spring, dt);
    } else {
        targetPos = Vector3::SmoothDamp(smoothFrom, toward, springVelocity, spring, engine::Mathf::Infinity, dt);
    }
}

void VehicleCameraMode::FixedStepUpdate() {
    const float dt = engine::Time::DeltaTime();
    // The order matters: the dead zone in FollowStep reads the filter, so the sample goes in
    // first, and the velocity needs lastTargetPos before the last line overwrites it.
    targetFilter.AddSample(TargetPosition());
    UpdateCollision(dt);
    UpdateTargetVelocity(dt);
    FollowStep(lastTargetPos, TargetPosition(), dt);
    lastTargetPos = targetPos;
}

void VehicleCameraMode::UpdateTargetVelocity(float dt) {
    if (dt <= 0) return;
    targetVelocity = (TargetPosition() - lastTargetPos) / dt;
    velocityFilter.AddSample(targetVelocity);
}

// The parameter counts degrees downward, rotY radians upward: 20 becomes -0.349.
float VehicleCameraMode::GoalPitch() const { return -Param("DefaultYRotation") / kDeg; }

void FlyCameraMode::FixedStepUpdate() {
    const float dt = engine::Time::DeltaTime();
    targetFilter.AddSample(TargetPosition());
    UpdateCollision(dt);
    FollowStep(targetPos, targetFilter.GetValue(), dt);
}

void FlyCameraMode::GameUpdate() {
    CameraMode::GameUpdate();
    const Vector2 dz = config ? config->GetVector2("DeadZone") : Vector2::Zero();
    // With neither spring nor dead zone there is nothing to smooth, so the point is put on the
    // target each frame instead of only at physics steps.
    if (Param("Spring") <= 0.0f && !camera::HasDeadZone(dz)) targetPos = TargetPosition();
    const float dt = engine::Time::DeltaTime();
    if (dt > 0) {
        targetVelocity = (targetPos - lastTargetPos) / dt;
        velocityFilter.AddSample(targetVelocity);
    }
}

// A climb of 10 degrees reads as 350 from FlightPitch and gives -6.11 radians, which points the
// same way as +10 degrees.
float FlyCameraMode::GoalPitch() const { return -FlightPitch() / kDeg; }

// ---- frame

void SpeedCameraMode::PostUpdate() {
    InputManager* in = Input.Get();
    if (!in) return;
    const float dt = engine::Time::DeltaTime();
    if (in->GetInput<bool>(InputType::Reset, false)) activateTimeout = 0.1f;
    UpdateFOV();
    RotateCamera(dt);
    UpdateDistance();
    UpdateDir(dt);
}

void SpeedCameraMode::UpdateFOV() {
    if (engine::Camera* cam = Cam()) cam->SetFieldOfView(Param("FOV"));
}

void SpeedCameraMode::RotateCamera(float dt) {
    const float mx = Controls::GetAxis("Horizontal_R");
    const float my = Controls::GetAxis("Vertical_R");
    rotationInput = mx * mx + my * my > kEps;
    rotationInputTimeout += dt;
    if (rotationInput) {
        rotationInputTimeout = 0;
        autoRotSpeed = Param("AutoTurnMinSpeed");
    }
    // Yaw and pitch are taken from the camera's actual direction, so the stick adds to where it
    // really looks.
    if (const engine::Camera* cam = Cam()) camera::Math::ToSpherical(cam->transform().Forward(), rotX, rotY);
    rotY += my * Param("RotationSpeedY");
    rotX += mx * Param("RotationSpeedX");
    // The limits are in degrees downward. With "RotationYMax" at 60, a rotY of -1.2 is 68.8
    // degrees down and is set back to -1.047.
    const float p = -rotY * kDeg;
    if (p > Param("RotationYMax")) rotY = -Param("RotationYMax") / kDeg;
    if (p < Param("RotationYMin")) rotY = -Param("RotationYMin") / kDeg;
}

Vector3 SpeedCameraMode::GetOffsetPos() const {
    const engine::Camera* cam = Cam();
    if (!config || !cam || !config->IsVector3("TargetOffset")) return Vector3::Zero();
    const Vector3 o = config->GetVector3("TargetOffset");
    const Vector3 f = camera::Math::VectorXZ(cam->transform().Forward());
    const Vector3 r = camera::Math::VectorXZ(cam->transform().Right());
    // The offset turns with the camera's heading, but its height stays along the world's up axis.
    return f * o.z + r * o.x + Vector3::Up() * o.y;
}

void SpeedCameraMode::UpdateDistance() { cameraTarget = follow.LookAt(targetPos + GetOffsetPos(), GetTargetHeadPos()); }

void SpeedCameraMode::UpdateDir(float dt) {
    activateTimeout -= dt;
    // For this short time after activation or a reset, the target's heading and the goal pitch
    // override what the stick has just set.
    if (activateTimeout > 0) {
        const Vector3 f = Target ? Target->Forward() : Vector3::Forward();
        rotX = std::atan2(f.x, f.z);
        rotY = GoalPitch();
    }
    UpdateAutoReset(dt);
    // The share is clamped to 1, so speed can at most double the distance. With "Distance" 5,
    // "SpeedRollback" 0.02 and 20 m/s, the share is 0.4 and the rollback 2.
    rollbackDistance = Param("Distance") * engine::Mathf::Clamp01(Param("SpeedRollback") * velocityFilter.GetValue().Magnitude());
    if (engine::Camera* cam = Cam()) {
        engine::Transform& t = cam->transform();
        // The rotation must come first, since the position is measured back along the new forward
        // direction.
        LookAlong(t, Direction(rotX, rotY));
        t.SetPosition(cameraTarget - t.Forward() * targetDistance);
    }
    // Kept until the next GameUpdate, which takes the flight velocity from how far the followed
    // point has moved since.
    if (Type() == Modes2::Type::Fly) lastTargetPos = targetPos;
}

void SpeedCameraMode::UpdateAutoReset(float dt) {
    if (!config || !config->GetBool("AutoReset")) return;
    resetTimeout -= dt;
    if (rotationInputTimeout < 0.1f) resetTimeout = Param("AutoResetTimeout");
    if (resetTimeout > 0) {
        autoCameraVelocityTurn = false;
        return;
    }
    resetTimeout = 0;
    const float v = targetVelocity.Magnitude() * 3.6f;
    const float W = Param("WhenRotateSpeed");
    float goalYaw = rotX;
    // Two thresholds stop the turn from flickering on and off: with W at 20 it starts above 20
    // km/h and holds until the speed falls to 2.
    if (v > W || (autoCameraVelocityTurn && v > 0.1f * W)) {
        goalYaw = std::atan2(targetVelocity.x, targetVelocity.z);
        autoCameraVelocityTurn = true;
    } else {
        autoRotSpeed = Param("AutoTurnMinSpeed");
        autoCameraVelocityTurn = false;
    }
    const Vector3 goal = Direction(goalYaw, GoalPitch());
    const Vector3 cur = Direction(rotX, rotY);
    Quaternion q = Quaternion::FromToRotation(cur, goal);
    const float a = Quaternion::Angle(Quaternion::Identity(), q);
    // The rate grows by a factor per call, capped by the maximum and by the angle left. From 10
    // with a factor of 1.1 it goes to 11, then 12.1, or to 11.5 if only 11.5 degrees remain.
    if (a >= autoRotSpeed)
        autoRotSpeed = std::min(a, std::min(autoRotSpeed * Param("AutoTurnAcceleration"), Param("AutoTurnMaxSpeed")));
    // The share of the turn made this frame: at 30 degrees per second, dt 0.02 and 60 degrees left
    // it is 0.01, so 0.6 degrees. The cap at 1 prevents overshoot. When a is 0, q stays whole and
    // the last line lands on the goal.
    if (a > 0) {
        q = Quaternion::SlerpUnclamped(Quaternion::Identity(), q, std::min(autoRotSpeed * dt / a, 1.0f));
        // The exact angle: the rotation tolerance of Quaternion::Angle (0 below about 0.16 degrees)
        // would take every small step of a slow turn for an arrival and keep the rate from growing.
        if (ExactAngle(q) < kEps) autoRotSpeed = Param("AutoTurnMinSpeed");
    }
    camera::Math::ToSpherical(q * cur, rotX, rotY);
}
