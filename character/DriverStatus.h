#pragma once
#include "character/HitEntity.h"
#include "common/Drivable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class Player;

// What the vehicles and the hit box need of a seated NPC driver (the traffic's DummyDriver): its
// death in the seat, and getting out when the player takes the vehicle.
class SeatedDriver : public engine::Behaviour {
public:
    // The status template of the NPC that would get out (health, defence and faction come from it).
    virtual HitEntity* DriverTemplateStatus() const = 0;
    virtual void DriverDie() = 0;
    virtual bool IsDriverDead() const = 0;
    // Swaps the puppet for a real NPC that gets out; `force`: pulled out by the player.
    virtual void InitOutOfVehicle(bool force, HitEntity* disturber, bool isReplaceOnRagdoll) = 0;
};

// The hit box that stands in for whoever drives a vehicle. The player's passes every hit on to the
// player; an NPC driver's takes it itself. Pooled: it forgets its vehicle when it is switched off.
class DriverStatus : public HitEntity {
public:
    bool IsPlayer = false;
    bool InArmoredVehicle = false;
    engine::Ref<engine::GameObject> driver;
    engine::Ref<Player> playerScript;
    engine::Ref<SeatedDriver> dummyDriver;

    // Binds it to the driver's object; a driver that is not vulnerable sits in an armoured vehicle.
    void Init(engine::GameObject& originalDriverGO, bool vulnerable);
    // Its damage event goes to the vehicle's handler until the status is switched off.
    void RelayTo(IDrivable* vehicle);
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    // The base death; an NPC driver then dies in the seat once and the hit box goes back to its pool.
    void OnDie() override;
    void OnDisable() override;

private:
    engine::Ref<IDrivable> relay_;
    int relayId_ = 0;
};
