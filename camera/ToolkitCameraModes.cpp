/*
 * Drives three cameras on one pattern: find the configuration, set the starting state on
 * activation, then each frame read the input, move the point looked at and place the camera.
 * PostUpdate does nothing without a camera, a configuration and an input manager. The first two
 * modes keep their heading in degrees and share the zoom, turn and placement step, which runs last
 * because it needs the final point. The orbit mode keeps its angles in radians and places the
 * camera itself.
 */
#include "camera/ToolkitCameraModes.h"

#include <algorithm>
#include <cmath>

#include "common/Math.h"
#include "controls/InputManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kDeg = 57.29578f;

// Zoom between the limits of the mode's projection; a zoom speed of 0 or a broken range keeps the
// distance where it is.
float Zoomed(const camera::Config& c, engine::Camera* cam, float current, float zoom) {
    // An orthographic camera uses the distance as its view size as well, hence the separate
    // limits.
    const bool ortho = cam && cam->Orthographic();
    const float lo = c.GetFloat(ortho ? "OrthoMin" : "DistanceMin");
    const float hi = c.GetFloat(ortho ? "OrthoMax" : "DistanceMax");
    // Negated so that a NaN limit also keeps the current distance.
    if (!(hi >= lo)) return current;
    return engine::Mathf::Clamp(current - zoom * c.GetFloat("ZoomSpeed"), lo, hi);
}

void Place(engine::Camera* cam, const Vector3& lookAt, float pitchDeg, float yawDeg, float distance) {
    if (!cam) return;
    const Quaternion rot = Quaternion::Euler(pitchDeg, yawDeg, 0.0f);
    engine::Transform& t = cam->transform();
    t.SetRotation(rot);
    t.SetPosition(lookAt - rot * Vector3::Forward() * distance);
    // Moving an orthographic camera back does not shrink the picture, so the size has to carry the
    // zoom.
    if (cam->Orthographic()) cam->SetOrthographicSize(distance);
}

// The strategy and role-play cameras: zoom and turn by the input where enabled, then look down at
// the point at the pitch "DefaultAngleX".
void ZoomTurnAndPlace(const camera::Config& c, engine::Camera* cam, InputManager& in, const Vector3& lookAt,
                      float& distance, float& angleY) {
    if (c.GetBool("EnableZoom")) distance = Zoomed(c, cam, distance, in.GetInput<float>(InputType::Zoom, 0.0f));
    if (c.GetBool("EnableRotation"))
        angleY += in.GetInput<Vector2>(InputType::Rotate, Vector2::Zero()).x * c.GetFloat("RotationSpeed") * engine::Time::DeltaTime();
    Place(cam, lookAt, c.GetFloat("DefaultAngleX"), angleY, distance);
}

}  // namespace

// ---- RTS

void RTSCameraMode::Init() {
    CameraMode::Init();
    config = GetComponent<RTSConfig>();
}

void RTSCameraMode::OnActivate() {
    CameraMode::OnActivate();
    if (!config) return;
    ground = Target ? TargetPosition() : config->GetVector3("MapCenter");
    distance = config->GetFloat("Distance");
    angleY = config->GetFloat("AngleY");
    momentum = Vector3::Zero();
}

void RTSCameraMode::PostUpdate() {
    engine::Camera* cam = Cam();
    InputManager* in = Input.Get();
    if (!cam || !config || !in) return;
    const camera::Config& c = *config;
    const float dt = engine::Time::DeltaTime();
    cam->SetFieldOfView(c.GetFloat("FOV"));

    // Yaw alone, so movement stays level whatever the camera's pitch. It uses the angle from
    // before this frame's turn.
    const Quaternion heading = Quaternion::Euler(0.0f, angleY, 0.0f);
    Vector3 move = Vector3::Zero();
    if (c.GetBool("KeyMove")) {
        const Vector2 keys = in->GetInput<Vector2>(InputType::Move, Vector2::Zero());
        move += heading * Vector3(keys.x, 0.0f, keys.y) * c.GetFloat("MoveSpeed");
    }
    if (c.GetBool("DraggingMove")) {
        const Vector2 drag = in->GetInput<Vector2>(InputType::Pan, Vector2::Zero());
        if (drag.x != 0.0f || drag.y != 0.0f) {
            // The drag sets the speed instead of adding to it, negated so the ground goes along
            // with the pointer. The last value set here is what fades once the drag ends.
            momentum = heading * Vector3(-drag.x, 0.0f, -drag.y) * c.GetFloat("MoveSpeed");
        } else {
            // The drag's speed dies away at "DragMomentum" per second.
            momentum = momentum * std::max(0.0f, 1.0f - c.GetFloat("DragMomentum") * dt);
        }
        move += momentum;
    }
    if (c.GetBool("ScreenBorderMove")) {
        const Vector3 p = engine::Input::MousePosition();
        const float border = c.GetFloat("ScreenBorderOffset");
        const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
        Vector3 push = Vector3::Zero();
        if (p.x < border) push.x = -1;
        if (p.x > w - border) push.x = 1;
        if (p.y < border) push.z = -1;
        if (p.y > h - border) push.z = 1;
        move += heading * push * c.GetFloat("ScreenBorderSpeed");
    }
    // Applied after the heading, so these lock the world's x and z axes, not the screen's.
    if (c.GetBool("DisableHorizontal")) move.x = 0;
    if (c.GetBool("DisableVertical")) move.z = 0;
    ground += move * dt;

    // Inside the map rectangle round "MapCenter".
    const Vector3 centre = c.GetVector3("MapCenter");
    const Vector2 half = c.GetVector2("MapSize") * 0.5f;
    // A centre of 100 and a size of 50 allow 75 to 125. A size of 0 pins the point to the centre,
    // and a negative one turns the limit off.
    if (half.x >= 0 && half.y >= 0) {
        ground.x = engine::Mathf::Clamp(ground.x, centre.x - half.x, centre.x + half.x);
        ground.z = engine::Mathf::Clamp(ground.z, centre.z - half.y, centre.z + half.y);
    }
    ground.y = (Target && c.GetBool("FollowTargetY") ? TargetPosition().y : centre.y) + c.GetFloat("GroundOffset");

    ZoomTurnAndPlace(c, cam, *in, ground, distance, angleY);
}

// ---- RPG

void RPGCameraMode::Init() {
    CameraMode::Init();
    config = GetComponent<RPGConfig>();
}

void RPGCameraMode::OnActivate() {
    CameraMode::OnActivate();
    if (!config) return;
    followed = TargetPosition() + config->GetVector3("TargetOffset");
    distance = config->GetFloat("Distance");
    angleY = config->GetFloat("AngleY");
}

void RPGCameraMode::PostUpdate() {
    engine::Camera* cam = Cam();
    InputManager* in = Input.Get();
    if (!cam || !config || !in) return;
    const camera::Config& c = *config;
    const float dt = engine::Time::DeltaTime();
    cam->SetFieldOfView(c.GetFloat("FOV"));

    // The followed point stays while the target is inside the dead zone ("DeadZone": across, up),
    // then follows it to the zone's edge, eased by "Spring" (0: at once, up to 1: slowest).
    const Vector3 goal = TargetPosition() + c.GetVector3("TargetOffset");
    const Vector2 dead = c.GetVector2("DeadZone");
    const Vector3 offset = goal - followed;
    Vector3 outside = Vector3::Zero();
    const float across = Vector2(offset.x, offset.z).Magnitude();
    const float zoneX = std::max(0.0f, dead.x), zoneY = std::max(0.0f, dead.y);
    if (across > zoneX && across > 1e-5f) {
        // Only the part beyond the zone is kept: 3 across with a zone of 2 gives k = 1/3, a move
        // of 1. The 1e-5 test avoids dividing by zero when the zone is 0.
        const float k = (across - zoneX) / across;
        outside.x = offset.x * k;
        outside.z = offset.z * k;
    }
    if (std::abs(offset.y) > zoneY) outside.y = offset.y - std::copysign(zoneY, offset.y);
    const float spring = engine::Mathf::Clamp01(c.GetFloat("Spring"));
    // At dt 0.02, Spring 0 moves the whole way, 0.5 takes 0.6 of it and 1 takes 0.2. The min keeps
    // the share at 1 or below when a frame lasts over 0.1 seconds.
    followed += outside * (1.0f - spring * (1.0f - std::min(1.0f, 10.0f * dt)));

    ZoomTurnAndPlace(c, cam, *in, followed, distance, angleY);
}

// ---- Orbit

void OrbitCameraMode::Init() {
    CameraMode::Init();
    config = GetComponent<OrbitConfig>();
}

void OrbitCameraMode::OnActivate() {
    CameraMode::OnActivate();
    orbit = home = TargetPosition();
    resetting = false;
    if (engine::Camera* cam = Cam()) {
        // Distance and angles come from where the camera stands, so the orbit carries on from
        // there. Within 0.001 of the target there is no usable direction, and the earlier values
        // stay.
        const Vector3 toCamera = cam->transform().Position() - orbit;
        if (toCamera.Magnitude() > 1e-3f) {
            distance = toCamera.Magnitude();
            camera::Math::ToSpherical(toCamera.Normalized(), rotX, rotY);
        }
    }
}

void OrbitCameraMode::PostUpdate() {
    engine::Camera* cam = Cam();
    InputManager* in = Input.Get();
    if (!cam || !config || !in) return;
    const camera::Config& c = *config;
    cam->SetFieldOfView(c.GetFloat("FOV"));

    if (!c.GetBool("DisableRotation")) {
        const Vector2 r = in->GetInput<Vector2>(InputType::Rotate, Vector2::Zero());
        // Input is scaled by 0.01 into radians and not by frame time: input 10 at speed 2 turns
        // 0.2, about 11.5 degrees.
        rotX += r.x * c.GetFloat("RotationSpeedX") * 0.01f;
        rotY += r.y * c.GetFloat("RotationSpeedY") * 0.01f;
        const float lo = c.GetFloat("RotationYMin") / kDeg, hi = c.GetFloat("RotationYMax") / kDeg;
        if (hi >= lo) rotY = engine::Mathf::Clamp(rotY, lo, hi);
    }
    Vector3 dir;
    camera::Math::ToCartesian(rotX, rotY, dir);
    // dir points from the orbit point out to the camera, so the view looks along its opposite.
    const Quaternion look = Quaternion::LookRotation(-dir, Vector3::Up());

    if (!c.GetBool("DisablePan")) {
        const Vector2 pan = in->GetInput<Vector2>(InputType::Pan, Vector2::Zero()) + in->GetInput<Vector2>(InputType::Move, Vector2::Zero());
        orbit += look * Vector3(-pan.x, -pan.y, 0.0f) * c.GetFloat("PanSpeed") * 0.01f;
        if (c.GetBool("DragLimits")) {
            const Vector3 limit(c.GetFloat("DragLimitX"), c.GetFloat("DragLimitY"), c.GetFloat("DragLimitZ"));
            // The limits count from the point where the mode was activated; their sign is ignored,
            // and 0 locks the axis.
            orbit.x = engine::Mathf::Clamp(orbit.x, home.x - std::abs(limit.x), home.x + std::abs(limit.x));
            orbit.y = engine::Mathf::Clamp(orbit.y, home.y - std::abs(limit.y), home.y + std::abs(limit.y));
            orbit.z = engine::Mathf::Clamp(orbit.z, home.z - std::abs(limit.z), home.z + std::abs(limit.z));
        }
    }
    if (!c.GetBool("DisableZoom")) distance = std::max(0.1f, distance - in->GetInput<float>(InputType::Zoom, 0.0f) * c.GetFloat("ZoomSpeed"));

    // Reset: the target moves to the point under the pointer, eased there.
    if (in->GetInput<bool>(InputType::Reset, false)) {
        // Without a waypoint value the goal is the current point, and the reset ends in the same
        // frame.
        resetGoal = in->GetInput<Vector3>(InputType::WaypointPos, orbit);
        resetting = true;
    }
    if (resetting) {
        // TargetInterpolation 5 at dt 0.02 closes 0.1 of the gap per frame. Such steps only
        // approach the goal, so the 0.001 test is what ends the move.
        const float k = engine::Mathf::Clamp01(c.GetFloat("TargetInterpolation") * engine::Time::DeltaTime());
        orbit = Vector3::Lerp(orbit, resetGoal, k);
        if ((orbit - resetGoal).Magnitude() < 1e-3f) resetting = false;
    }
    cam->transform().SetRotation(look);
    cam->transform().SetPosition(orbit + dir * distance);
}
