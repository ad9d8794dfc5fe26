#pragma once
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

class CameraCollision;
class CameraManager;
class DeadCameraMode;
class FlyCameraMode;
class VehicleCameraMode;
class EffectManager;
class InputManager;
class ThirdPersonCameraMode;
class ThirdPersonCameraModeBIG;
class TransparencyManager;

namespace camera {

// Handles to the parts of a built rig.
struct CameraRig {
    engine::Ref<engine::GameObject> root;  // "GameCamera"
    engine::Ref<engine::Camera> camera;    // "MainCamera", tagged MainCamera
    engine::Ref<CameraCollision> collision;
    engine::Ref<ThirdPersonCameraMode> thirdPerson;
    engine::Ref<ThirdPersonCameraModeBIG> thirdPersonBig;
    engine::Ref<VehicleCameraMode> vehicle;  // "Vehicle": CarConfig
    engine::Ref<FlyCameraMode> fly;          // "Fly": FlyConfig
    engine::Ref<DeadCameraMode> dead;        // "Dead": DeadConfig
    engine::Ref<InputManager> input;
    engine::Ref<TransparencyManager> transparency;
    engine::Ref<EffectManager> effects;
    engine::Ref<CameraManager> manager;
};

struct CameraRigOptions {
    bool bigCharacter = false;  // start in the BIG third-person mode
    bool keyboardInput = true;  // add the desktop third-person input preset to the input manager
};

// Builds the game scene's camera rig under the camera root "GameCamera" in the active scene: the
// main camera, the camera collision with its configuration, the on-foot modes with theirs, the
// input manager, the see-through fade, the shake manager and, last, the camera manager, which
// then follows `target` in the third-person mode. Everything is created with activation held, so
// the creation hooks run in that order once the fields are set: the collision and the
// configurations exist before the manager registers its modes. `target` may be null (the manager
// then follows a "DummyTarget" until CameraManager::SetCameraTarget is called).
CameraRig BuildCameraRig(engine::Transform* target, const CameraRigOptions& options = {});

}  // namespace camera
