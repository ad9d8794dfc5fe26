/*
 * Binds a camera mode to the scene's camera, target, input and collision, runs its configuration
 * each frame, and answers distance and head-height queries. Init has to run before the rest have a
 * camera to work with. The stored look-at point cameraTarget is what zoom and projection changes
 * measure from.
 */
#include "camera/CameraMode.h"

#include <cmath>

#include "camera/CameraCollision.h"
#include "camera/CameraManager.h"
#include "controls/InputManager.h"
#include "engine/input/Input.h"

using engine::Vector3;

void CameraMode::Init() {
    CameraManager* manager = CameraManager::Instance();
    UnityCamera = manager ? manager->UnityCamera.Get() : nullptr;
    Input = InputManager::Instance();
    // A target given earlier is kept; the manager's is only a fallback.
    if (!Target && manager) Target = manager->CameraTarget.Get();
    if (Target) {
        cameraTarget = Target->Position();
        if (engine::Camera* cam = Cam()) targetDistance = Vector3::Distance(cam->transform().Position(), cameraTarget);
    }
    collision = CameraCollision::Instance();
}

void CameraMode::SetCameraConfigMode(const std::string& modeName) {
    if (camera::Config* c = config.Get()) c->SetCameraMode(modeName);
}

void CameraMode::GameUpdate() {
    engine::Camera* cam = Cam();
    if (cam && engine::Input::GetKeyDown(engine::KeyCode::O)) EnableOrthoCamera(!cam->Orthographic());
    if (camera::Config* c = config.Get()) {
        c->EnableLiveGUI(EnableLiveGUI);
        c->Update();
        // Applied each frame, so a sub-mode with this key overrides the O toggle above.
        if (c->IsBool("Orthographic")) EnableOrthoCamera(c->GetBool("Orthographic"));
    }
}

Vector3 CameraMode::GetTargetHeadPos() const {
    float offset = collision ? collision->GetHeadOffset() : 0.0f;
    if (InputManager* in = Input.Get(); in && in->GetInput<bool>(InputType::Crouch, false)) offset = 1.2f;
    return TargetPosition() + Vector3::Up() * offset;
}

float CameraMode::GetZoomFactor() const {
    engine::Camera* cam = Cam();
    if (!cam) return 0.0f;
    const float d = cam->Orthographic() ? cam->OrthographicSize()
                                        : Vector3::Distance(cam->transform().Position(), cameraTarget);
    // log(1) is 0, so both branches meet at 1; a distance of 10 gives 10 / 3.30, about 3.03.
    return d > 1.0f ? d / (std::log(d) + 1.0f) : d;
}

void CameraMode::EnableOrthoCamera(bool status) {
    engine::Camera* cam = Cam();
    if (!cam || cam->Orthographic() == status) return;
    engine::Transform& t = cam->transform();
    if (status) {
        // Half the distance matches the doubling on the way back: distance 8 gives size 4, which
        // later puts the camera 8 behind cameraTarget.
        cam->SetOrthographicSize(0.5f * Vector3::Distance(t.Position(), cameraTarget));
    } else {
        t.SetPosition(cameraTarget - t.Forward() * 2.0f * cam->OrthographicSize());
    }
    cam->SetOrthographic(status);
}
