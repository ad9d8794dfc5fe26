#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "vehicles/DrivableVehicle.h"

// The vehicle kinds beside the car, as far as getting in and out needs them. Their driving
// (controllers, physics, animation) is built on top of these.

class DrivableMotorcycle : public DrivableVehicle {
public:
    VehicleType GetVehicleType() const override { return VehicleType::Motorbike; }
};

// The bicycle carries its own seat skeleton and animator; the rider's skeleton is exchanged with it.
class DrivableBike : public DrivableVehicle {
public:
    engine::Ref<engine::Transform> metarig;
    engine::Ref<engine::Animator> animator;
    VehicleType GetVehicleType() const override { return VehicleType::Bicycle; }
};

class DrivableTank : public DrivableVehicle {
public:
    VehicleType GetVehicleType() const override { return VehicleType::Tank; }
};

class DrivableHelicopter : public DrivableVehicle {
public:
    bool Grounded = true;  // set by the flight model; landed until it exists
    bool InWaterSensor = false;
    VehicleType GetVehicleType() const override { return VehicleType::Copter; }
    virtual bool IsGrounded() const { return Grounded; }
    // Its water sensor reports it floating: it cannot be entered then.
    virtual bool IsInWater() const { return InWaterSensor || InWater; }
};

class DrivableMech : public DrivableVehicle {
public:
    VehicleType GetVehicleType() const override { return VehicleType::Mech; }
};

// A two-wheeler's wheel: its collider is reset when a fallen bike is stood up again.
class SimpleWheelController : public engine::Behaviour {
public:
    int resets = 0;
    virtual void ResetWheelCollider() { ++resets; }
};
