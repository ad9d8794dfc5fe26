#pragma once
#include <cstdint>
#include <functional>

#include "engine/anim/Animator.h"
#include "vehicles/VehicleController.h"
#include "vehicles/VehicleSpecific.h"

class DrivableHelicopter;

// The helicopter model's detail: the cabin's animator (bool "EnterIn", trigger "Open") and how
// long the player takes to climb out.
class HelicopterSpecific : public VehicleSpecific {
public:
    engine::Ref<engine::Animator> CabinAnimator;
    float GetOutAnimationTime = 2;
};

// The pooled flight controller: after the boarding time the rotor spins up; from flying speed
// the lift stick ("Vertical_Heli") raises and lowers it, the forward and side sticks tilt and push
// it, and it yaws towards where the camera looks. While it stands on the ground only lift acts.
class HelicopterController : public VehicleController {
public:
    static constexpr const char* XAccelerationAxisName = "Vertical";
    static constexpr const char* ZAccelerationAxisName = "Horizontal";
    static constexpr const char* VerticalMovementAxisName = "Vertical_Heli";
    static constexpr float GroundCheckRayDistance = 1;
    static constexpr float JumpOutFromHelicopterAnimationLenght = 2.7f;
    static constexpr float EnterInAnimationLength = 5;
    static constexpr float EvacuationForce = 2;
    static constexpr float MaximumHelicopterY = 300;

    HelicopterController();

    uint32_t GroundLayerMask = 0;
    float TiltAngleSpeed = 1;
    float MaxTiltAngle = 30;
    float VerticalMovementVelocity = 0.2f;
    float MaxVerticalVelocity = 20;
    int VerticalMovementBrakeForce = 6;
    float SideMovementForce = 0.5f;
    float MaximumSideForce = 25;
    float TorqueForce = 200000;
    float MaxBladesRotateSpeed = 20;
    float AvaibleToFlyBladesRotateSpeed = 10;
    float RigidbodyAngularDrag = 2;

    bool isGrounded = true;
    bool avaibleToFly = false;
    engine::Ref<DrivableHelicopter> currentHelicopter;
    float verticalMovementInput = 0, xAccelerationInput = 0, zAccelerationInput = 0;
    engine::Ref<engine::Transform> cameraTransform;
    float verticalForce = 0;
    float xTiltAngle = 0, zTiltAngle = 0;
    float zForce = 0, xForce = 0;

    bool IsGrounded() const { return isGrounded; }
    bool InitializedGetter() const { return IsInitialized; }

    VehicleType GetVehicleType() const override { return VehicleType::Copter; }
    void Init(DrivableVehicle& vehicle) override;
    void DeInit(std::function<void()> callback) override;
    void CompleteDeInit() override;
    void StopVehicle(bool inMoment) override;
    void Drowning() override;
    void SetCameraFollowTarget(DrivableVehicle& vehicle) override;
    void FixedUpdate() override;

    void OpenCabine(bool getIn);
    void Inputs();
    void BladesControl();
    void GroundCheck();
    void VerticalControl();
    void TiltControl();
    void HorizontralRotateControl();

private:
    engine::Routine DeferredInit();
    engine::Routine DeferredCamera(engine::Ref<DrivableVehicle> vehicle);
    engine::Routine DeferredDeInit(float delay);
    void FinishDeInit();
    // The rotor speed capped at flying speed (on stopping and leaving).
    void CapBlades();
    engine::Rigidbody* Body() const { return MainRigidbody.Get(); }

    std::function<void()> deInitAction;
    bool deInitPending = false;
    engine::RoutineHandle initRoutine, cameraRoutine, deInitRoutine;
};
