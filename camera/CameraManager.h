#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "camera/CameraMode.h"
#include "camera/Modes2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

// The camera rig of the game scene: owns the main camera, keeps the registry of the sibling camera
// modes by type, runs the current mode in the rig's fixed order and blends the camera from its old
// pose into a new mode's pose on every switch.
//
// Creation order: the camera collision and every mode's configuration must exist before the
// manager's Awake, which registers the modes and switches to the start mode (BuildCameraRig does
// this; see docs/camera-rig.md).
class CameraManager : public engine::Behaviour,
                      public engine::SceneInstance<CameraManager, engine::Registration::LastWins, engine::WhenMissing::FindInScene> {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    using OnTransitionFinished = std::function<void()>;

    // The pose being blended away from after a switch.
    struct CameraTransform {
        engine::Vector3 pos;
        engine::Quaternion rot;
        float fov = 60;
        engine::Vector3 posVel;
        float fovVel = 0;
        float timeout = 0;
        float speedRatio = 0.05f;  // the first frame after a switch takes most of the way

        CameraTransform() = default;
        explicit CameraTransform(const engine::Camera& camera);
        // One blend step over the frame time; writes the blended pose to the camera. False once the
        // camera agrees with the blended pose (0.001 squared distance, degrees, field-of-view degrees).
        bool Interpolate(engine::Camera& camera, float speed, float timeMax, float deltaTime);
    };

    CameraManager() = default;
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // Instance(): the registered manager; when none (or destroyed), the scene's manager, cached.
    // May be null.

    CameraMode* SetMode(CameraMode* mode, bool fastTranslation);
    // Throws Error when no mode of the type is registered; nothing is switched then.
    CameraMode* SetMode(Modes2::Type type, bool fastTranslation);
    CameraMode* GetCameraModeByType(Modes2::Type type) const;
    void ResetCameraMode() { SetMode(ActivateModeOnStart.Get(), false); }
    void SetCameraTarget(engine::Transform* target);
    CameraMode* GetCurrentCameraMode() const { return currMode.Get(); }
    // Throws std::out_of_range for a type without a registered mode.
    void SetDefaultConfiguration(Modes2::Type type, const std::string& name);
    void SetCameraStatus(bool status);
    void ChangeToShopPosition();
    void ChangeToActualPosition();
    void AdjustFlyModeFar();
    void AdjustDriveModeFar();
    bool IsInCameraFrustrum(const engine::Vector3& point) const;
    void RotateWithCar(const engine::Transform& carTransform);
    // Callbacks are told apart by the id returned.
    int RegisterTransitionCallback(OnTransitionFinished cb);
    void UnregisterTransitionCallback(int id);
    float TransitionSpeed() const { return FastTranslation ? FastTransitionSpeed : NormalTransitionSpeed; }
    float TransitionTimeMax() const { return FastTranslation ? FastTransitionTimeMax : NormalTransitionTimeMax; }
    void Initialize() {}
    bool InTransition() const { return transition; }
    const std::map<Modes2::Type, engine::Ref<CameraMode>>& Modes() const { return cameraModes; }

    // ---- fields (scene values)
    engine::Ref<engine::Camera> UnityCamera;
    engine::Ref<engine::GameObject> shopCamera;
    float NormalTransitionSpeed = 0.5f;
    float NormalTransitionTimeMax = 1.0f;
    float FastTransitionSpeed = 0.2f;
    float FastTransitionTimeMax = 0.5f;
    bool FastTranslation = false;
    engine::Ref<CameraMode> ActivateModeOnStart;
    engine::Ref<engine::Transform> CameraTarget;
    // Development builds only: switches to the next registered mode (by type) when it goes down.
    engine::KeyCode CycleModeKey = engine::KeyCode::C;
    static inline const engine::Vector3 PointBounds{0.1f, 0.1f, 0.1f};

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    void CycleMode();

    std::map<Modes2::Type, engine::Ref<CameraMode>> cameraModes;
    bool transition = false;
    engine::Ref<CameraMode> currMode;
    CameraTransform oldModeTransform;
    std::vector<std::pair<int, OnTransitionFinished>> finishedCallbak;
    int nextCallbackId_ = 1;
};
