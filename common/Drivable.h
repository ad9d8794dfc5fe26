#pragma once
#include "common/VehicleType.h"

class HitEntity;

// A vehicle as the bodies around it see it (the drivable vehicle implements it); found among the
// components without naming the vehicles folder.
class IDrivable {
public:
    virtual ~IDrivable() = default;
    virtual VehicleType GetVehicleType() const = 0;
    // The entity in the driver seat, or null when it is empty.
    virtual HitEntity* Driver() const = 0;
    // The driver's hit box was hurt (it relays its damage to the vehicle).
    virtual void OnDriverStatusDamageEvent(float damage, HitEntity* owner) = 0;
};
