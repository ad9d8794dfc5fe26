#pragma once
#include "camera/CameraConfigs.h"
#include "camera/CameraMode.h"
#include "camera/FollowPoint.h"
#include "controls/InputFilter.h"

// The cameras of fast targets (a driven vehicle; rope flight and gliding): the right stick turns
// them, they stand farther back with speed and, once the stick has rested, turn by themselves
// toward the direction of travel (above "WhenRotateSpeed" km/h, kept down to a tenth of it) with
// a turn rate that grows by "AutoTurnAcceleration" each frame up to "AutoTurnMaxSpeed".
class SpeedCameraMode : public CameraMode {
public:
    void Init() override;
    void OnActivate() override;
    void Reset() override { activateTimeout = 1.0f; }
    void PostUpdate() override;

    bool LerpFromLastPos = true;
    bool dbgRing = false;  // the dead-zone ring needs debug primitives (not built): ignored

    // ---- read-outs for tools and tests
    float Yaw() const { return rotX; }
    float Pitch() const { return rotY; }
    float AutoTurnRate() const { return autoRotSpeed; }
    bool FollowsTravel() const { return autoCameraVelocityTurn; }
    float RollbackDistance() const { return rollbackDistance; }
    float CurrentDistance() const { return targetDistance; }
    const engine::Vector3& TargetVelocity() const { return targetVelocity; }
    const engine::Vector3& FollowedPoint() const { return targetPos; }

protected:
    virtual camera::Config* FindConfig() = 0;
    // The pitch (radians, up positive) the camera returns to: the default pitch or the flight pitch.
    virtual float GoalPitch() const = 0;
    float Param(const char* key) const { return config ? config->GetFloat(key) : 0.0f; }
    void UpdateCollision(float dt);
    // The followed point's physics step without a dead zone is the mode's own.
    void FollowStep(const engine::Vector3& smoothFrom, const engine::Vector3& toward, float dt);
    // The downward pitch in degrees [0, 360) of the smoothed travel direction (0 at rest).
    float FlightPitch() const;

    void RotateCamera(float dt);
    void UpdateDistance();
    engine::Vector3 GetOffsetPos() const;
    void UpdateFOV();
    void UpdateDir(float dt);
    void UpdateAutoReset(float dt);

    bool rotationInput = false;
    float rotationInputTimeout = 0;
    float rotX = 0, rotY = 0;
    engine::Vector3 targetVelocity;
    float rollbackDistance = 0;
    camera::CollisionFollow follow;
    engine::Vector3 targetPos, lastTargetPos, springVelocity;
    float activateTimeout = 0, resetTimeout = 0;
    PositionFilter targetFilter{10, 1.0f};
    PositionFilter velocityFilter{10, 1.0f};
    bool autoCameraVelocityTurn = false;
    float autoRotSpeed = 0;
};

// The camera while the player drives; parameters from the CarConfig beside it.
class VehicleCameraMode : public SpeedCameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::ThirdPersonVehicle; }
    void FixedStepUpdate() override;

protected:
    camera::Config* FindConfig() override { return GetComponent<CarConfig>(); }
    float GoalPitch() const override;

private:
    void UpdateTargetVelocity(float dt);
};

// The camera of rope flight and gliding; parameters from the FlyConfig beside it.
class FlyCameraMode : public SpeedCameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::Fly; }
    void FixedStepUpdate() override;
    void GameUpdate() override;

protected:
    camera::Config* FindConfig() override { return GetComponent<FlyConfig>(); }
    float GoalPitch() const override;
};
