#pragma once
#include "camera/CameraConfigs.h"
#include "camera/CameraMode.h"
#include "camera/FollowPoint.h"
#include "controls/InputFilter.h"
#include "engine/math/Vector2.h"

// The on-foot camera: orbits the target at the configured distance, turns with the look input,
// swings behind sideways movement, eases back to the default pitch and, after a pause, behind the
// target, turns toward the auto-aim target while aiming, stays out of walls and lets the followed
// point lag inside a dead zone with a spring. Parameters come from the ThirdPersonConfig on the
// same object (ThirdPersonConfigBIG for the BIG twin).
class ThirdPersonCameraMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::ThirdPerson; }
    void Init() override;
    void OnActivate() override;
    void Reset() override { activateTimeout = 1.0f; }
    void GameUpdate() override;
    void FixedStepUpdate() override;
    void PostUpdate() override;

    // ---- scene values
    float AutoResetTimeout = 1.0f;
    float AutoResetSpeed = 1.0f;
    bool AutoReset = true;
    bool LerpFromLastPos = true;
    bool dbgRing = false;  // the dead-zone ring needs the debug primitives (not built): ignored
    float AutoAimSensitivity = 1.0f;
    float AutoAimDuration = 0.2f;

    // ---- read-outs for tools and tests
    const engine::Vector3& FollowedPoint() const { return targetPos; }
    float Yaw() const { return rotX; }
    float Pitch() const { return rotY; }
    float CollisionDistance() const { return follow.collisionDistance; }
    float CurrentDistance() const { return targetDistance; }
    bool AutoAimPerformed() const { return currentAutoAimPerformed; }

protected:
    // The configuration component this mode reads.
    virtual camera::Config* FindConfig() { return GetComponent<ThirdPersonConfig>(); }

private:
    float Param(const char* key) const { return config ? config->GetFloat(key) : 0.0f; }
    void RotateCamera(const engine::Vector2& m, float dt);
    void UpdateFollow(float dt);
    void UpdateDistance();
    engine::Vector3 GetOffsetPos() const;
    void UpdateFOV();
    void UpdateDir(float dt);
    void UpdateAutoReset(engine::Vector3& dir, float dt);
    bool Steering();  // the move input holds a direction
    void UpdateYRotation(float dt);
    void UpdateAutoAim(float dt);
    void UpdateCollision(float dt);

    bool rotationInput = false;
    float rotationInputTimeout = 0;
    bool hasRotated = false;
    float rotX = 0;
    float rotY = 0;
    float targetVelocity = 0;
    camera::CollisionFollow follow;
    engine::Vector3 targetPos;
    engine::Vector3 lastTargetPos;
    engine::Vector3 springVelocity;
    float activateTimeout = 0;
    float resetTimeout = 0;
    PositionFilter targetFilter{10, 1.0f};
    float currentAutoAimDuration = 0;
    bool currentAutoAimPerformed = false;
};

// The same camera for big characters.
class ThirdPersonCameraModeBIG : public ThirdPersonCameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::ThirdPersonBig; }

protected:
    camera::Config* FindConfig() override { return GetComponent<ThirdPersonConfigBIG>(); }
};
