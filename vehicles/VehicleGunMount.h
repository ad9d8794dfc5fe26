#pragma once
#include "character/HitEntity.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class DrivableVehicle;

// The pooled gun set a helicopter, tank or mech lends its driver. The guns themselves live with
// the weapons; the body only takes one from the pool, mounts it and hands it back.
class VehicleGunController : public engine::Behaviour {
public:
    virtual void Init(DrivableVehicle& vehicle, HitEntity* driver) = 0;
    virtual void DeInit() = 0;
    // Whether a shot along the world direction may leave (a mech's lasers keep to a cone).
    virtual bool DirectionPermittedForShooting(const engine::Vector3& /*direction*/) const { return true; }
};

// Takes a gun set from the pool for the template, parents it under the vehicle at its origin,
// arranges its DeInit before it goes back and starts it. Null without a template or a pool.
VehicleGunController* MountGunController(DrivableVehicle& vehicle, engine::GameObject* prefab, HitEntity* driver);
// Hands the gun set back to the pool (which runs its DeInit) and clears the handle.
void ReturnGunController(engine::Ref<VehicleGunController>& gun);
