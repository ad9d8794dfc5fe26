/*
 * Routes damage dealt to a vehicle's driver. Init decides from the driver's object whether the box
 * stands for an NPC puppet or the player, and OnHit and OnDie branch on that choice. For the
 * player, health here is only a mirror of the player's own, while an NPC's health is kept in the
 * box itself. RelayTo links the damage event to one vehicle at a time, and OnDisable cuts that
 * link.
 */
#include "character/DriverStatus.h"

#include "character/Player.h"
#include "common/Services.h"
#include "framework/PoolManager.h"

namespace {
// The player hits with his body, or from the seat of the vehicle he drives.
bool IsPlayerHit(const HitEntity* owner) {
    if (!owner) return false;
    // A seat is itself a HitEntity, so its flag tells a driving player from an NPC driver.
    if (const auto* seat = dynamic_cast<const DriverStatus*>(owner)) return seat->IsPlayer;
    return dynamic_cast<const Player*>(owner) != nullptr;
}
}  // namespace

bool ThrowOffRider(engine::Rigidbody& bike, HitEntity* disturber) {
    SeatedDriver* rider = bike.gameObject().GetComponentInChildren<SeatedDriver>();
    if (!rider || !rider->IsSeated()) return false;
    // Freed only once a seated rider is found, so a bike without one keeps its constraints.
    bike.SetConstraints(engine::kFreezeNone);
    rider->DropRagdoll(disturber, bike.transform().Up(), false, false, 0);
    return true;
}

void DriverStatus::Init(engine::GameObject& originalDriverGO, bool vulnerable) {
    HitEntity::Initialization(true, false);
    InArmoredVehicle = !vulnerable;
    Dead = false;
    driver = engine::Ref<engine::GameObject>(&originalDriverGO);
    dummyDriver = engine::Ref<SeatedDriver>(originalDriverGO.GetComponent<SeatedDriver>());
    if (SeatedDriver* seated = dummyDriver.Get()) {
        // The box is reused, so the player of an earlier use must be cleared.
        playerScript = {};
        IsPlayer = false;
        if (const HitEntity* npc = seated->DriverTemplateStatus()) {
            // An NPC starts at the template's full health, whereas the player below keeps his
            // current health.
            Health.Setup(npc->Health.Max, npc->Health.Max);
            Defence = npc->Defence;
            Faction = npc->Faction;
        }
    } else if (auto* player = originalDriverGO.GetComponent<Player>()) {
        playerScript = engine::Ref<Player>(player);
        Health.Setup(player->Health.Current, player->Health.Max);
        Defence = player->Defence;
        Faction = player->Faction;
        IsPlayer = true;
    } else {
        playerScript = {};
        IsPlayer = false;
    }
}

void DriverStatus::RelayTo(IDrivable* vehicle) {
    // Dropping the old handler first keeps one hit from reaching two vehicles; passing null just
    // detaches.
    if (relay_) DamageEvent.Remove(relayId_);
    relay_ = engine::Ref<IDrivable>(vehicle);
    const auto* vehicleObject = dynamic_cast<const engine::Object*>(vehicle);
    if (!vehicleObject) return;
    engine::Ref<IDrivable> target = relay_;
    relayId_ = DamageEvent.Add(*vehicleObject, [target](float damage, HitEntity* owner) {
        if (target) target->OnDriverStatusDamageEvent(damage, owner);
    });
}

void DriverStatus::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
                         const engine::Vector3& hitVector, float defenceReduction) {
    Player* player = IsPlayer ? playerScript.Get() : nullptr;
    // Armour stops everything but Instant damage, unless the driver is a player with IsTransformer
    // set.
    if (InArmoredVehicle && damageType != DamageType::Instant && !(player && player->IsTransformer)) return;
    if (!player) {
        if (IsPlayerHit(owner))
            if (ICrimeReports* crimes = Services::Current().crimes.Get()) crimes->PlayerAttackHuman(this);
        HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
        return;
    }
    // The player's reaction to the hit may destroy this box, so no member is touched afterwards
    // until `self` is checked.
    engine::Ref<DriverStatus> self(this);
    player->OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    if (!self) return;
    Health.Setup(player->Health.Current, player->Health.Max);
    // Raised by hand because this branch bypasses the base OnHit; the amount is the incoming
    // damage, before any defence.
    DamageEvent.Raise(damage, owner);
}

void DriverStatus::OnDie() {
    if (Dead) return;  // a dead driver dies only once
    engine::Ref<DriverStatus> self(this);
    HitEntity::OnDie();
    if (!self || IsPlayer) return;
    if (SeatedDriver* seated = dummyDriver.Get()) seated->DriverDie();
    // Checked again because DriverDie may have destroyed the box. Pooling comes last, after the
    // puppet has handled its death.
    if (self && PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&gameObject());
}

void DriverStatus::OnDisable() {
    // Back in the pool: the vehicle's handler must not hear a later use of this hit box.
    if (relay_) DamageEvent.Remove(relayId_);
    // Cleared so that a second disable or a later RelayTo does not remove an id that was already
    // given up.
    relay_ = {};
}
