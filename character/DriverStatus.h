#pragma once
#include "character/HitEntity.h"
#include "common/Drivable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

class Player;
class DriverStatus;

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
    // Thrown out as a ragdoll (a crash, a kick, a sinking vehicle), pushed along `direction`.
    virtual void DropRagdoll(HitEntity* disturber, const engine::Vector3& direction, bool canWakeUp, bool isOnWater,
                             float waterHight) = 0;
    // The seated puppet's hit box (null without one) and whether the puppet still sits.
    virtual DriverStatus* SeatHitBox() const = 0;
    virtual bool IsSeated() const = 0;
};

// A rope drag or a kick throws a motorbike's seated rider off: the bike's body loses its
// constraints and the puppet falls as a ragdoll that stays down, pushed along the bike's up axis.
// False when nobody sits on it.
bool ThrowOffRider(engine::Rigidbody& bike, HitEntity* disturber);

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
