#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleController.h"


// The bicycle's driving: pedalling costs the rider's stamina (none left, the bike coasts), the
// jump button hops it off the rear wheel, the lean axis pulls wheelies, and it stays upright
// while a wheel touches the ground. Hard impacts throw the rider off as a ragdoll.
class BikeController : public VehicleController {
public:
    static constexpr float ThrowOffSpeed = 14.8f;
    static constexpr float StaminaFloor = 10;  // at or below it the rider pedals no more
    static constexpr float JumpStamina = 3;
    static constexpr float JumpForce = 160000;
    static constexpr float LeanTorque = 5000;

    engine::Ref<engine::WheelCollider> FrontWheelCollider, RearWheelCollider;
    float EngineTorque = 1500;
    float MaxEngineRPM = 6000;
    float MinEngineRPM = 1000;
    float SteerAngle = 40;
    float Speed = 0;
    float maxSpeed = 180;
    float Brake = 2500;
    float MotorInput = 0;
    bool brakingNow = false;
    float steerInput = 0;
    bool crashed = false;
    bool reversing = false;
    engine::Ref<DrivableVehicle> mainDrivableVehicle;
    float leanInput = 0;

    BikeController() { vehicleType = VehicleType::Bicycle; }
    VehicleType GetVehicleType() const override { return VehicleType::Bicycle; }
    void Init(DrivableVehicle& vehicle) override;
    void DeInit(std::function<void()> callbackAfterDeInit) override;
    void DropFrom() override;
    void DropFromSpeed(float relativeSpeed);
    void Inputs(float dt);
    void ProceedStamina(float dt);
    void Lean();
    void Drive();
    void Braking();
    void Jump();
    float CalcSpeedKmh() const;
    bool AnyWheelGrounded() const;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Routine ThrowRider();
    bool throwing = false;
};

// The rider's seated pose on the bicycle, through the bike's animator: input stays blocked until
// he has sat down; then steering, pedalling, speed and reversing drive the pose.
class BikeAnimatorController : public engine::Behaviour {
public:
    float TimeToSit = 0.5f;
    bool sit = false;
    engine::Ref<engine::Animator> animator;
    engine::Ref<BikeController> bikeController;
    bool isTweaking = false;
    engine::Ref<PlayerInteractionsManager> playerInteractionsManager;
    float tweakingTimer = 0;

    virtual void Init(engine::Animator* bodyAnimator);
    virtual void DeInit();
    void Update() override;
    void LateUpdate() override;
    // Seated: the rider sits on the bike's driver point.
    bool Seated() const { return seated; }

    void SetSteer(float v);
    void SetDirection(int v);
    void SetSpeed(float v);
    void SetRevers(bool v);
    void SetSit(bool v);
    void SetEnter(bool v);

private:
    engine::Routine Sitting();
    bool seated = false;
    bool active = false;
};
