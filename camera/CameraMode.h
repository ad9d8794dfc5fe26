#pragma once
#include <string>

#include "camera/Config.h"
#include "camera/Modes2.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

class CameraCollision;
class InputManager;

// The base of the camera modes: one scene component per kind of view, a sibling of the camera
// manager, with its configuration component on the same object. The manager runs the current mode
// (FixedStepUpdate each physics step, GameUpdate each frame, PostUpdate after all frame updates);
// the mode has no engine update hooks of its own.
class CameraMode : public engine::Behaviour {
public:
    CameraMode() = default;
    CameraMode(const CameraMode&) = delete;  // rig objects are scene objects, never templates
    CameraMode& operator=(const CameraMode&) = delete;

    virtual Modes2::Type Type() const = 0;
    // Called on every switch to this mode, before its object is activated.
    virtual void Init();
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void SetCameraTarget(engine::Transform* target) { Target = target; }
    virtual void SetCameraConfigMode(const std::string& modeName);
    virtual void Reset() {}
    virtual void GameUpdate();
    virtual void FixedStepUpdate() {}
    virtual void PostUpdate() {}

    camera::Config* Configuration() const { return config.Get(); }
    // The point the camera collision treats as the target's head.
    engine::Vector3 GetTargetHeadPos() const;
    // Distance to the look-at point (orthographic size when orthographic), flattened above 1.
    float GetZoomFactor() const;
    void EnableOrthoCamera(bool status);

    // ---- fields (scene values)
    engine::Ref<engine::Transform> Target;
    bool ShowTargetDummy = false;
    bool EnableLiveGUI = false;
    std::string DefaultConfiguration = "Default";
    bool disableInput = false;  // skips the third-person and first-person placement

protected:
    engine::Camera* Cam() const { return UnityCamera.Get(); }
    engine::Vector3 TargetPosition() const { return Target ? Target->Position() : cameraTarget; }

    engine::Ref<CameraCollision> collision;
    engine::Ref<InputManager> Input;
    engine::Ref<engine::Camera> UnityCamera;
    engine::Ref<camera::Config> config;
    engine::Vector3 cameraTarget;
    float targetDistance = 0;
};
