/*
 * Switches the scene camera between registered modes and eases the view across each change. Awake
 * fills the registry, and every switch then goes through the SetMode overload that takes a
 * pointer, which snapshots the camera pose before the new mode starts. In LateUpdate the mode
 * writes its own pose first, the blend then replaces it with one between snapshot and target, and
 * effects run last. Modes and callbacks may switch modes themselves, so currMode is read again
 * after calls that could change it.
 */
#include "camera/CameraManager.h"

#include <algorithm>
#include <array>

#include "controls/InputManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/render/GeometryUtility.h"
#include "camera/EffectManager.h"

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

// The names are indexed by enum value, so value 2 gives "RTS", and a new type needs its name at
// the matching position. A list that is too short still compiles and leaves null pointers at its
// end. Values outside the range come back as their number.
std::string Modes2::TypeName(Type type) {
    static constexpr std::array<const char*, kTypeCount> names = {
        "ThirdPerson", "ThirdPersonVehicle", "RTS",  "RPG", "LookAt", "Orbit",         "Dead",
        "FPS",         "Debug",              "None", "Shop", "Fly",   "ThirdPersonBig"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < kTypeCount ? names[i] : std::to_string(i);
}

// ---- the blend

CameraManager::CameraTransform::CameraTransform(const Camera& camera)
    : pos(camera.transform().Position()), rot(camera.transform().Rotation()), fov(camera.FieldOfView()) {}

bool CameraManager::CameraTransform::Interpolate(Camera& camera, float speed, float timeMax, float deltaTime) {
    // At this point the camera holds the pose the mode has just written, which is the blend's
    // target; the blended pose overwrites it at the end.
    engine::Transform& t = camera.transform();
    if (!(deltaTime > 0)) {
        // A paused frame: the mode did not move the camera, so it agrees with the blended pose;
        // hold that pose and keep blending once time runs again instead of ending here (which
        // would make the first unpaused frame jump to the new mode's pose).
        t.SetPositionAndRotation(pos, rot);
        camera.SetFieldOfView(fov);
        return true;
    }
    // The smoothing time, never below 0.02. At speed 0.5 the first step uses 0.05 * 0.5 = 0.025;
    // after a 0.02 second frame with a limit of 1 second, speedRatio is 0.98 and the time 0.49.
    // From there it shrinks, so the camera follows ever more tightly.
    const float s = std::max(speedRatio * speed, 0.02f);
    // SmoothDamp leaves value and velocity alone for a frame time of 0, so a paused frame holds.
    pos = Vector3::SmoothDamp(pos, t.Position(), posVel, s, engine::Mathf::Infinity, deltaTime);
    // With s at 0.49 and a 0.02 second frame the fraction is about 0.82; with s at 0.025 it would
    // be 16 and is clamped to 1, which takes the target rotation at once.
    rot = Quaternion::Lerp(rot, t.Rotation(), engine::Mathf::Clamp01(1.0f / s * deltaTime * 20.0f));
    fov = engine::Mathf::SmoothDamp(fov, camera.FieldOfView(), fovVel, 0.02f, engine::Mathf::Infinity, deltaTime);
    // Must be worked out before the blended pose is written below, as the two would then agree.
    // The position limit is squared, so it is about 0.03 units.
    const bool moving = (t.Position() - pos).SqrMagnitude() >= 0.001f || Quaternion::Angle(t.Rotation(), rot) >= 0.001f ||
                        std::abs(fov - camera.FieldOfView()) >= 0.001f;
    // Reaching timeMax does not end the blend; it only brings the smoothing time down to its
    // floor, and the thresholds above decide the end.
    timeout += deltaTime;
    // A time limit of 0 (or less) ends the slow-down at once instead of dividing by it.
    speedRatio = timeMax > 0 ? 1.0f - engine::Mathf::Clamp01(timeout / timeMax) : 0.0f;
    t.SetPositionAndRotation(pos, rot);
    camera.SetFieldOfView(fov);
    return moving;
}

// ---- instance and creation

void CameraManager::Awake() {
    if (!CameraTarget) {
        engine::Log::Warning("Empty CameraTarget! Creating dummy one...");
        CameraTarget = &GameObject::Create("DummyTarget")->transform();
    }
    RegisterInstance();
    cameraModes.clear();
    currMode = nullptr;
    // An assigned camera wins, then one on this object, then the main camera. The result can still
    // be null, which is why later uses test it.
    if (!UnityCamera) {
        UnityCamera = GetComponent<Camera>();
        if (!UnityCamera) UnityCamera = Camera::Main();
    }
    // Every sibling (this object included) that carries a mode is registered and starts inactive.
    engine::Transform* parent = transform().Parent();
    std::vector<GameObject*> siblings;
    if (parent) {
        for (int i = 0; i < parent->ChildCount(); ++i) siblings.push_back(&parent->GetChild(i)->gameObject());
    } else {
        siblings.push_back(&gameObject());
    }
    for (GameObject* child : siblings) {
        CameraMode* mode = child->GetComponent<CameraMode>();
        if (!mode) continue;
        const Modes2::Type type = mode->Type();
        if (cameraModes.contains(type)) {
            // One mode per type: the second is left out, the rest of the rig still comes up.
            engine::Log::Error("Camera Manager already contains a mode for '" + Modes2::TypeName(type) +
                               "' mode type; " + child->Name() + " is not registered.");
        } else {
            cameraModes[type] = Ref<CameraMode>(mode);
        }
        child->SetActive(false);
    }
    // currMode is null here, so the start mode appears without a blend, and an unset start mode
    // changes nothing.
    SetMode(ActivateModeOnStart.Get(), false);
}

void CameraManager::OnDestroy() { UnregisterInstance(); }

// ---- switching

CameraMode* CameraManager::SetMode(CameraMode* mode, bool fastTranslation) {
    // Asking for the current mode neither resets it nor changes FastTranslation.
    if (mode == currMode.Get()) return mode;
    FastTranslation = fastTranslation;
    if (CameraMode* old = currMode.Get()) {
        old->OnDeactivate();
        // Tested again because OnDeactivate may have destroyed the mode.
        if (currMode) old->gameObject().SetActive(false);
        if (Camera* cam = UnityCamera.Get()) {
            // A new snapshot begins with zero velocities and a fresh timer, even if an earlier
            // blend was still running. Without an old mode there is no pose to leave, so none is
            // taken.
            oldModeTransform = CameraTransform(*cam);
            transition = true;
        }
    }
    currMode = mode;
    // The rig may be left without a mode. LateUpdate returns early then, so a blend started above
    // waits for the next mode.
    if (!mode) return nullptr;
    mode->SetCameraTarget(CameraTarget.Get());
    mode->Init();
    // Activation runs the mode object's own creation and enable hooks at once (its configuration
    // loads here the first time), so OnActivate finds the configuration ready.
    mode->gameObject().SetActive(true);
    mode->OnActivate();
    mode->Reset();
    return mode;
}

CameraMode* CameraManager::SetMode(Modes2::Type type, bool fastTranslation) {
    return SetMode(GetCameraModeByType(type), fastTranslation);
}

CameraMode* CameraManager::GetCameraModeByType(Modes2::Type type) const {
    auto it = cameraModes.find(type);
    // A registered mode that has since been destroyed is treated like one that was never
    // registered.
    if (it == cameraModes.end() || !it->second)
        throw Error("Camera Manager not contains moode for '" + Modes2::TypeName(type) + "' mode type.");
    return it->second.Get();
}

void CameraManager::SetCameraTarget(engine::Transform* target) {
    CameraTarget = target;
    if (CameraMode* m = currMode.Get()) m->SetCameraTarget(target);
}

void CameraManager::SetDefaultConfiguration(Modes2::Type type, const std::string& name) {
    CameraMode* mode = cameraModes.at(type).Get();
    // Throws the same type as at() does for an unknown key, so callers handle one exception for
    // both cases.
    if (!mode) throw std::out_of_range("CameraManager: the mode of that type is gone");
    mode->DefaultConfiguration = name;
}

void CameraManager::CycleMode() {
    if (cameraModes.empty()) return;
    // Finds the first type greater than the current one and wraps at the end: with RTS and FPS
    // registered, FPS leads back to RTS. A single mode leads to itself, which SetMode ignores.
    auto it = currMode ? cameraModes.upper_bound(currMode->Type()) : cameraModes.begin();
    if (it == cameraModes.end()) it = cameraModes.begin();
    if (it->second) SetMode(it->second.Get(), false);
}

// ---- camera objects

void CameraManager::SetCameraStatus(bool status) {
    if (Camera* cam = UnityCamera.Get()) cam->gameObject().SetActive(status);
}

void CameraManager::ChangeToShopPosition() {
    SetCameraStatus(false);
    if (GameObject* shop = shopCamera.Get()) shop->SetActive(true);
}

void CameraManager::ChangeToActualPosition() {
    SetCameraStatus(true);
    if (GameObject* shop = shopCamera.Get()) shop->SetActive(false);
}

void CameraManager::AdjustFlyModeFar() {
    if (Camera* cam = UnityCamera.Get()) cam->SetFarClipPlane(550);
}

void CameraManager::AdjustDriveModeFar() {
    if (Camera* cam = UnityCamera.Get()) cam->SetFarClipPlane(200);
}

bool CameraManager::IsInCameraFrustrum(const Vector3& point) const {
    Camera* cam = UnityCamera.Get();
    if (!cam) return false;
    const auto planes = engine::GeometryUtility::CalculateFrustumPlanes(*cam);
    // Tests a small box around the point, so a point just outside a plane can still count as
    // visible.
    return engine::GeometryUtility::TestPlanesAABB(planes, engine::Bounds(point, PointBounds));
}

void CameraManager::RotateWithCar(const engine::Transform& carTransform) {
    Camera* cam = UnityCamera.Get();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    // Turns by a share of the remaining angle: a 0.02 second frame covers a tenth of it.
    t.SetRotation(Quaternion::Lerp(t.Rotation(), carTransform.Rotation(), engine::Time::DeltaTime() * 5.0f));
}

int CameraManager::RegisterTransitionCallback(OnTransitionFinished cb) {
    // Ids count up and are not reused, so unregistering an old id cannot remove a newer callback.
    const int id = nextCallbackId_++;
    finishedCallbak.emplace_back(id, std::move(cb));
    return id;
}

void CameraManager::UnregisterTransitionCallback(int id) {
    std::erase_if(finishedCallbak, [id](const auto& entry) { return entry.first == id; });
}

// ---- the frame

void CameraManager::FixedUpdate() {
    if (CameraMode* m = currMode.Get()) m->FixedStepUpdate();
}

void CameraManager::Update() {
    // Cycling comes first, so a newly chosen mode gets its update in this same frame.
    if (engine::Application::IsDevelopmentBuild() && engine::Input::GetKeyDown(CycleModeKey)) CycleMode();
    CameraMode* m = currMode.Get();
    if (!m) return;
    InputManager::Instance()->GameUpdate();
    // Input handling may have switched or removed the mode, so the pointer from above cannot be
    // reused.
    if ((m = currMode.Get())) m->GameUpdate();
}

void CameraManager::LateUpdate() {
    CameraMode* m = currMode.Get();
    if (!m) return;
    const float dt = engine::Time::DeltaTime();
    if (dt > 0) m->PostUpdate();
    if (transition) {
        if (Camera* cam = UnityCamera.Get()) {
            transition = oldModeTransform.Interpolate(*cam, TransitionSpeed(), TransitionTimeMax(), dt);
        } else {
            // Without a camera the blend counts as finished, and the callbacks below still run.
            transition = false;
        }
        if (!transition) {
            // A callback may unregister itself (or others): call a copy of the list.
            auto callbacks = finishedCallbak;
            // The transition flag is already false here, so a callback that calls SetMode can
            // start a new blend that lasts into the next frame.
            for (auto& [id, cb] : callbacks)
                if (cb) cb();
        }
    }
    // Runs after the blend has written its pose, so the blend cannot overwrite in this frame what
    // the effects do to the camera. Paused frames reach it too, but frames without a mode do not.
    if (EffectManager* effects = EffectManager::Instance()) effects->PostUpdate();
}
