#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "weapons/Weapon.h"

class MeleeWeapon;

// The trigger collider of one swing (on the hand or the blade). While open it damages every
// entity that enters it, once per opening, through its weapon's InflictDamageEvent.
class MeleeDamageTrigger : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Ref<engine::Collider> DamageTrigger;
    float Damage = 0;
    engine::Ref<HitEntity> owner;
    engine::Ref<Weapon> parentWeapon;
    std::vector<engine::Ref<HitEntity>> hitedObjectsList;

    void Init(MeleeWeapon& weapon);
    // Enables or disables the collider; opening forgets who was hit.
    void SetAttackStatus(bool status);
    bool IsOpen() const;
    void OnTriggerEnter(engine::Collider& other) override;

    // The entity a hit on the collider damages: a ragdoll bone passes to its ragdoll's status.
    static HitEntity* VictimOf(engine::Collider& collider);
};
