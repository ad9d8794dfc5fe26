#pragma once
#include "character/HitEntity.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "vehicles/VehicleStatus.h"

// A vehicle the player or a dummy driver can drive, on the vehicle's root object. So far what the
// characters read: who drives, whether that driver can be hurt, and the vehicle's damage status;
// the driving itself is built on top of this.
class DrivableVehicle : public engine::Behaviour {
public:
    // The damage status of whoever drives (a driver status), or none.
    engine::Ref<HitEntity> CurrentDriver;
    bool DriverIsVulnerable = false;

    // The status on the vehicle's object or below it, or null.
    VehicleStatus* GetVehicleStatus() const { return GetComponentInChildren<VehicleStatus>(true); }
};
