#pragma once
#include <vector>

#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/WheelCollider.h"
#include "vehicles/VehicleController.h"

class CarSpecific;
class DrivableCar;
class VehicleStatus;

// The pooled driving controller of cars: throttle and steering from the "Vertical" and
// "Horizontal" axes, drive force and wheel torques, an automatic box of `GearsCount` gears that
// scales the drive force, engine pitch and clip per gear, brake lights and squeal, scratch
// particles on sliding contacts, and the flight of a car in flight mode.
class CarController : public VehicleController {
public:
    CarController();

    // Flight.
    float flightSpeed = 40;
    float flightTiltAngle = 15;
    float tiltSpeed = 2;
    float rotationSpeed = 50;
    float targetFlightHeight = 40;
    float heightAdjustmentSpeed = 5;
    float heightTolerance = 0.5f;
    float heightDamping = 2;
    uint32_t terrainLayerMask = 0;
    float currentYawRotation = 0;

    engine::Ref<engine::GameObject> ScratchParticles;
    engine::PhysicMaterial standartFrictionMaterial;
    int GearsCount = 6;

    // State.
    float axis = 0;   // smoothed steering in [-1, 1]
    float speed = 0;  // signed forward speed, km/h
    int currGear = 0;
    float speedToNextGear = 0;
    float gearEffect = 0;
    float shiftGearTimer = 0;
    float shiftGearTimeOut = 0.9f;
    float averageSpeed = 0;
    bool reducePitch = false;
    bool isBraking = false;
    bool inited = false;
    float hitTimer = 1;

    VehicleType GetVehicleType() const override { return VehicleType::Car; }
    void Init(DrivableVehicle& vehicle) override;
    void Animate(DrivableVehicle& vehicle) override;
    void DeInit(std::function<void()> callbackAfterDeInit) override;
    void CompleteDeInit() override;
    void StopVehicle(bool inMoment) override;
    void Particles(const engine::Collision& collision) override;
    bool EnabledToExit() override;
    void Drowning() override;

    virtual void ProceedEnginePitchSound(float throttle);
    virtual void ShiftGears(float throttle);
    virtual void BrakeEffect();

    // Top speed, halved in reverse, times the driver's stat.
    float CalcMaxSpeed(bool isReverse) const;
    float CalcSpeedKmh() const;
    bool OnGround() const;
    void ProceedEngineSound(int id);
    const std::vector<engine::Ref<engine::WheelCollider>>& GetWheels() const { return wheels; }

    void Update() override;
    void FixedUpdate() override;

    // The throttle ("Vertical") and steering ("Horizontal") axes of the controls.
    static float ReadThrottle();
    static float ReadSteering();

private:
    void FlightStep(DrivableCar& car, float v, float dt);
    engine::Routine DeferredDeInit(float delay);
    void FinishDeferred();

    engine::Ref<CarSpecific> carSpecific;
    engine::Ref<VehicleStatus> vehicleStatus;
    engine::Ref<VehicleSound> vehicleSound;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    std::vector<engine::Ref<engine::WheelCollider>> steerWheels;
    std::function<void()> deInitAction;
    bool deferredPending = false;
    engine::RoutineHandle deferredRoutine;
};
