#pragma once
#include <functional>

#include "camera/CameraConfigs.h"
#include "camera/CameraMode.h"
#include "engine/core/GameObject.h"

// The camera after the player's death: circles the body at "RotationSpeed" radians a second,
// looking down at the fixed pitch "Angle", at the distance it had when it became current (shortened
// by the collision when "Collision" is on). No physics-step work, no input.
class DeadCameraMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::Dead; }
    void Init() override;
    void OnActivate() override;
    void PostUpdate() override;

    float Yaw() const { return rotX; }
    float Pitch() const { return rotY; }
    float CurrentDistance() const { return targetDistance; }

private:
    float Param(const char* key) const { return config ? config->GetFloat(key) : 0.0f; }
    engine::Vector3 GetOffsetPos() const;
    float rotX = 0, rotY = 0, angle = 0;
};

// Frames the character from the side by easing toward the "Position Finder" object it makes
// beside the target (the shop itself uses its own camera object). No configuration.
class ShopCameraMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::Shop; }
    void Init() override;
    void SetCameraTarget(engine::Transform* target) override;
    void SetCameraConfigMode(const std::string&) override {}
    void GameUpdate() override;

    float CameraSpeed = 0.01f;  // share of the remaining way covered per frame
    engine::GameObject* PositionFinder() const { return positionFinder.Get(); }

private:
    void PositionFinderInit();
    engine::Ref<engine::GameObject> positionFinder;
};

// ---- toolkit modes the game never selects (kept small)

// Looks at the target once and does nothing else.
class EmptyCameraMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::None; }
    void Init() override;
};

// Free developer camera: W/S/A/D move it at "MoveSpeed" x 10 units a second; the mouse turns it
// (x 0.01) while the cursor is locked.
class DebugCameraMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::Debug; }
    void Init() override;
    void PostUpdate() override;
};

// First person at the target plus "TargetOffset", turned by the Rotate input (x 0.01) inside the
// pitch limits; looks along the target for 1 s after activation. With "HideTarget" the target's
// renderers are switched off while the mode is current (the camera sits inside the body) and back
// on when it is left or the target changes.
class FPSCameraMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::FPS; }
    void Init() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void SetCameraTarget(engine::Transform* target) override;
    void PostUpdate() override;

private:
    void ShowHidden();
    float rotX = 0, rotY = 0, activateTimeout = 0;
    bool active_ = false;
    engine::Ref<engine::GameObject> hidden_;
};

// Turns the camera (optionally from a start position) to look at a point within a time, then
// raises the finish callback once.
class LookAtCameraMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::LookAt; }
    void Init() override;
    void LookAt(const engine::Vector3& point, float time, std::function<void()> onFinish = {});
    void LookFrom(const engine::Vector3& from, const engine::Vector3& point, float time, std::function<void()> onFinish = {});
    void PostUpdate() override;

private:
    engine::Quaternion startRot;
    engine::Vector3 startPos, lookPoint;
    bool hasFrom = false, running = false;
    float duration = 0, elapsed = 0;
    std::function<void()> finished;
};
