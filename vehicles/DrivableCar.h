#pragma once
#include <vector>

#include "engine/physics/WheelCollider.h"
#include "vehicles/DrivableVehicle.h"

// The wheels of a car that steer.
class SteeringWheels : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::WheelCollider>> Wheels;
};

// The body of every car: door animations on a parked car, anti-roll, a ground check satisfied by
// one wheel, and the flight mode of the player's car (the flight itself is the controller's).
class DrivableCar : public DrivableVehicle {
public:
    DrivableCar() = default;
    DrivableCar(const DrivableCar& other);

    bool isFlying = false;
    float flightStabilizationForce = 1;
    float maxRotationSpeed = 2;
    bool isPlayerCar = false;  // only the player's car may fly
    bool whileDoorOpenLock = false;
    bool HasEnterAnim = true;
    bool HasExitAnim = true;

    VehicleType GetVehicleType() const override { return VehicleType::Car; }
    bool HasEnterAnimation() const override { return HasEnterAnim; }
    bool HasExitAnimation() const override { return HasExitAnim; }
    void ApplyStabilization(float force) override;
    void CheckLocationOnGround() override;
    void Drive(HitEntity* driver) override;
    bool IsAbleToEnter() override;
    void OpenVehicleDoor(VehicleDoor door, bool isGettingIn) override;
    void ToggleFlightMode();
    void StabilizeFlight();
    SteeringWheels* GetSteeringWheels() const { return steeringWheels.Get(); }
    VehicleSpecific* DoorSpecific() const { return vehicleSpecific.Get(); }

    void Awake() override;
    void Update() override;  // the flight key is read once per frame here
    void FixedUpdate() override;
    void DeInit() override;

private:
    engine::Routine ReturnToPoolVehicleSpecific(float timeDelay);
    void ReturnDoorSpecific();

    engine::Ref<SteeringWheels> steeringWheels;
    engine::Ref<VehicleSpecific> vehicleSpecific;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
};
