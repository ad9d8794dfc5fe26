/*
 * Places and turns the camera for the death, shop, first-person, look-at and toolkit modes. A mode
 * fetches its configuration in Init, after the base class has run, and then writes the camera's
 * transform directly in its per-frame method, leaving early when there is no camera. Modes steered
 * by angles convert the forward vector to yaw and pitch in radians, change those, and convert back
 * before building the rotation.
 */
#include "camera/OtherCameraModes.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraCollision.h"
#include "engine/input/Cursor.h"
#include "common/Debug.h"
#include "common/Math.h"
#include "controls/InputManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kDeg = engine::Mathf::Rad2Deg;

void LookAtPoint(engine::Camera* cam, const Vector3& point) {
    if (!cam) return;
    engine::Transform& t = cam->transform();
    const Vector3 d = point - t.Position();
    // A point closer than about 1e-6 units gives no usable direction, so the rotation is left
    // alone.
    if (d.SqrMagnitude() > 1e-12f) t.SetRotation(Quaternion::LookRotation(d, Vector3::Up()));
}
}  // namespace

// ---- dead

void DeadCameraMode::Init() {
    CameraMode::Init();
    LookAtPoint(Cam(), cameraTarget);
    config = GetComponent<DeadConfig>();
}

void DeadCameraMode::OnActivate() {
    // Starts from the distance the camera already has, so taking over does not make it jump nearer
    // or farther.
    if (const engine::Camera* cam = Cam()) targetDistance = Vector3::Distance(cameraTarget, cam->transform().Position());
}

Vector3 DeadCameraMode::GetOffsetPos() const {
    const engine::Camera* cam = Cam();
    if (!config || !cam) return Vector3::Zero();
    const Vector3 o = config->GetVector3("TargetOffset");
    const Vector3 f = camera::Math::VectorXZ(cam->transform().Forward());
    const Vector3 r = camera::Math::VectorXZ(cam->transform().Right());
    // The offset is read in the camera's frame, not the body's: z goes along its forward and x
    // along its right, while y follows the world's up axis. It therefore swings round with the
    // camera.
    return f * o.z + r * o.x + Vector3::Up() * o.y;
}

void DeadCameraMode::PostUpdate() {
    engine::Camera* cam = Cam();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    const float dt = engine::Time::DeltaTime();
    cam->SetFieldOfView(Param("FOV"));
    // Yaw is read back from the camera each frame and then advanced: a speed of 0.5 at dt 0.02
    // adds 0.01 radians. The pitch read here is dropped, because rotY is set from "Angle" below.
    camera::Math::ToSpherical(t.Forward(), rotX, rotY);
    angle = Param("RotationSpeed") * dt;
    rotX += angle;
    rotY = -Param("Angle") * engine::Mathf::Deg2Rad;
    if (config && config->GetBool("Collision")) {
        if (CameraCollision* c = collision.Get()) {
            float share = 1, allowed = targetDistance;
            // The cast uses the previous frame's cameraTarget and view direction, as both are
            // rewritten further down. share is only there to receive a result and is not used.
            c->ProcessCollision(cameraTarget, GetTargetHeadPos(), t.Forward(), Param("Distance"), share, allowed);
            // A non-finite answer is skipped, since it would stay in targetDistance for good. The
            // speeds are shares of the gap per frame: from 4 toward an allowed 2 at a clip speed
            // of 0.5 gives 3.
            if (std::isfinite(allowed))
                targetDistance += (allowed - targetDistance) *
                                  (targetDistance <= allowed ? c->GetReturnSpeed() : c->GetClipSpeed());
        }
    }
    Vector3 dir;
    camera::Math::ToCartesian(rotX, rotY, dir);
    t.SetRotation(Quaternion::LookRotation(dir, Vector3::Up()));
    // The rotation must be set before this, because GetOffsetPos reads the camera's axes; the
    // position comes last, as it needs both the new target point and the new forward.
    cameraTarget = TargetPosition() + GetOffsetPos();
    t.SetPosition(cameraTarget - t.Forward() * targetDistance);
}

// ---- shop

void ShopCameraMode::Init() {
    CameraMode::Init();
    PositionFinderInit();
}

void ShopCameraMode::SetCameraTarget(engine::Transform* target) {
    CameraMode::SetCameraTarget(target);
    // Tries again here because Init finds nothing to build on when it runs without a target.
    PositionFinderInit();
}

void ShopCameraMode::PositionFinderInit() {
    engine::Transform* target = Target.Get();
    // Built once: while the finder exists, a change of target neither moves nor replaces it.
    if (positionFinder || !target) return;
    engine::GameObject* finder = engine::GameObject::Create("Position Finder", target->Parent());
    engine::Transform& f = finder->transform();
    f.SetLocalRotation(target->LocalRotation());
    const Vector3 lp = target->LocalPosition();
    // x is fixed in the parent's space, not relative to the target: a target at local (0, 1, 3)
    // puts the finder at (-2, 1, 3).
    f.SetLocalPosition({-2.0f, lp.y, lp.z});
    const Vector3 d = target->Position() - f.Position();
    if (d.SqrMagnitude() > 1e-12f) f.SetRotation(Quaternion::LookRotation(d, Vector3::Up()));
    positionFinder = finder;
}

void ShopCameraMode::GameUpdate() {
    engine::Camera* cam = Cam();
    engine::GameObject* finder = positionFinder.Get();
    if (!cam || !finder) return;
    engine::Transform& t = cam->transform();
    const engine::Transform& f = finder->transform();
    // The share is per call and not scaled by frame time: at 0.01 a gap of 2 units shrinks to
    // 1.98.
    t.SetPosition(t.Position() + (f.Position() - t.Position()) * engine::Mathf::Clamp01(CameraSpeed));
    t.SetRotation(Quaternion::Slerp(t.Rotation(), f.Rotation(), CameraSpeed));
}

// ---- toolkit

void EmptyCameraMode::Init() {
    CameraMode::Init();
    LookAtPoint(Cam(), cameraTarget);
    config = GetComponent<EmptyConfig>();
}

void DebugCameraMode::Init() {
    CameraMode::Init();
    config = GetComponent<DebugConfig>();
}

void DebugCameraMode::PostUpdate() {
    engine::Camera* cam = Cam();
    if (!cam || !config) return;
    engine::Transform& t = cam->transform();
    cam->SetFieldOfView(config->GetFloat("FOV"));
    using engine::KeyCode;
    using engine::Input;
    const float step = config->GetFloat("MoveSpeed") * 10.0f * engine::Time::DeltaTime();
    Vector3 move;
    if (Input::GetKey(KeyCode::W)) move += t.Forward();
    if (Input::GetKey(KeyCode::S)) move -= t.Forward();
    if (Input::GetKey(KeyCode::D)) move += t.Right();
    if (Input::GetKey(KeyCode::A)) move -= t.Right();
    t.SetPosition(t.Position() + move * step);
    if (engine::Cursor::IsLocked()) {
        float yaw, pitch;
        // No angles are stored between frames; they come from the camera's present direction, so
        // the mouse continues from wherever it points.
        camera::Math::ToSpherical(t.Forward(), yaw, pitch);
        yaw += Input::GetAxis("Mouse X") * config->GetFloat("RotationSpeedX") * 0.01f;
        pitch += Input::GetAxis("Mouse Y") * config->GetFloat("RotationSpeedY") * 0.01f;
        Vector3 dir;
        // 1.55 radians is about 88.8 degrees, just short of vertical, where the direction would
        // line up with the up vector and leave the heading undefined.
        camera::Math::ToCartesian(yaw, std::clamp(pitch, -1.55f, 1.55f), dir);
        t.SetRotation(Quaternion::LookRotation(dir, Vector3::Up()));
    }
}

void FPSCameraMode::Init() {
    CameraMode::Init();
    config = GetComponent<FPSConfig>();
}

void FPSCameraMode::OnActivate() {
    activateTimeout = 1.0f;
    active_ = true;
    // Shows whatever was hidden before choosing again, so a change of target cannot leave the
    // previous body invisible.
    ShowHidden();
    if (Target && config && config->GetBool("HideTarget")) {
        hidden_ = engine::Ref<engine::GameObject>(&Target->gameObject());
        camera::Debug::SetVisible(hidden_.Get(), false, true);
    }
}

void FPSCameraMode::OnDeactivate() {
    active_ = false;
    ShowHidden();
}

void FPSCameraMode::SetCameraTarget(engine::Transform* target) {
    CameraMode::SetCameraTarget(target);
    // hidden_ still holds the previous object here, so OnActivate can show it and hide the new
    // one. This also restarts the one-second timeout.
    if (active_) OnActivate();
}

void FPSCameraMode::ShowHidden() {
    if (hidden_) camera::Debug::SetVisible(hidden_.Get(), true, true);
    hidden_.Reset();
}

void FPSCameraMode::PostUpdate() {
    engine::Camera* cam = Cam();
    InputManager* in = Input.Get();
    if (!cam || !config || !in) return;
    engine::Transform& t = cam->transform();
    cam->SetFieldOfView(config->GetFloat("FOV"));
    activateTimeout -= engine::Time::DeltaTime();
    if (activateTimeout > 0) {
        const Vector3 f = Target ? Target->Forward() : Vector3::Forward();
        // Until the timeout ends the angles are overwritten from the target each frame, so Rotate
        // input has no effect and control later starts from the target's heading.
        camera::Math::ToSpherical(f, rotX, rotY);
    } else {
        const Vector2 r = in->GetInput<Vector2>(InputType::Rotate, Vector2::Zero());
        rotX += r.x * config->GetFloat("RotationSpeedX") * 0.01f;
        rotY += r.y * config->GetFloat("RotationSpeedY") * 0.01f;
        // The limits are in degrees with the opposite sign to rotY. With a maximum of 60, rotY =
        // -1.2 gives p = 68.75 and is set back to -1.047.
        const float p = -rotY * kDeg;
        if (p > config->GetFloat("RotationYMax")) rotY = -config->GetFloat("RotationYMax") / kDeg;
        if (p < config->GetFloat("RotationYMin")) rotY = -config->GetFloat("RotationYMin") / kDeg;
    }
    Vector3 dir;
    camera::Math::ToCartesian(rotX, rotY, dir);
    t.SetRotation(Quaternion::LookRotation(dir, Vector3::Up()));
    t.SetPosition(TargetPosition() + config->GetVector3("TargetOffset"));
}

void LookAtCameraMode::Init() {
    CameraMode::Init();
    config = GetComponent<LookAtConfig>();
}

// Starts a turn from the camera's present rotation. A turn still running is replaced, and its
// callback is dropped without being called.
void LookAtCameraMode::LookAt(const Vector3& point, float time, std::function<void()> onFinish) {
    engine::Camera* cam = Cam();
    hasFrom = false;
    startPos = cam ? cam->transform().Position() : Vector3::Zero();
    startRot = cam ? cam->transform().Rotation() : Quaternion::Identity();
    lookPoint = point;
    duration = std::max(time, 0.0f);
    elapsed = 0;
    running = true;
    finished = std::move(onFinish);
}

void LookAtCameraMode::LookFrom(const Vector3& from, const Vector3& point, float time, std::function<void()> onFinish) {
    // Must come first: LookAt clears hasFrom and overwrites startPos.
    LookAt(point, time, std::move(onFinish));
    hasFrom = true;
    startPos = from;
}

void LookAtCameraMode::PostUpdate() {
    engine::Camera* cam = Cam();
    if (!cam || !running) return;
    if (config) cam->SetFieldOfView(config->GetFloat("FOV"));
    engine::Transform& t = cam->transform();
    elapsed += engine::Time::DeltaTime();
    // A zero duration finishes in this frame and avoids the division; 0.5 s into a 2 s turn gives
    // 0.25.
    const float k = duration > 0 ? engine::Mathf::Clamp01(elapsed / duration) : 1.0f;
    if (hasFrom) t.SetPosition(startPos);
    const Vector3 d = lookPoint - t.Position();
    // Blends from the fixed startRot, not the current rotation, so the turn keeps to the given
    // time.
    if (d.SqrMagnitude() > 1e-12f) t.SetRotation(Quaternion::Slerp(startRot, Quaternion::LookRotation(d, Vector3::Up()), k));
    if (k >= 1.0f) {
        running = false;
        // running is cleared and the callback moved out before the call, so the callback can start
        // another turn without its state being overwritten here.
        if (auto cb = std::move(finished)) cb();
    }
}
