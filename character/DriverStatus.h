#pragma once
#include "character/HitEntity.h"
#include "common/Drivable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class Player;

// The hit box that stands in for whoever drives a vehicle. The player's passes every hit on to the
// player; an NPC driver's takes it itself. Pooled: it forgets its vehicle when it is switched off.
class DriverStatus : public HitEntity {
public:
    bool IsPlayer = false;
    bool InArmoredVehicle = false;
    engine::Ref<engine::GameObject> driver;
    engine::Ref<Player> playerScript;

    // Binds it to the driver's object; a driver that is not vulnerable sits in an armoured vehicle.
    void Init(engine::GameObject& originalDriverGO, bool vulnerable);
    // Its damage event goes to the vehicle's handler until the status is switched off.
    void RelayTo(IDrivable* vehicle);
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void OnDisable() override;

private:
    engine::Ref<IDrivable> relay_;
    int relayId_ = 0;
};
