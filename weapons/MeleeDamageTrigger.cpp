/*
 * Turns collider contacts during a melee swing into damage. Init ties the trigger to its weapon
 * and owner, SetAttackStatus opens and closes it, and OnTriggerEnter filters each contact before
 * raising the weapon's damage event. The list of hit entities links the last two: opening empties
 * it, and a landed hit adds to it.
 */
#include "weapons/MeleeDamageTrigger.h"

#include <algorithm>

#include "character/HitEntity.h"
#include "character/Ragdoll.h"
#include "engine/core/Log.h"
#include "framework/GameManager.h"
#include "weapons/CombatTargets.h"
#include "weapons/MeleeWeapon.h"

void MeleeDamageTrigger::Init(MeleeWeapon& weapon) {
    if (!DamageTrigger) DamageTrigger = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    if (engine::Collider* c = DamageTrigger.Get()) c->SetIsTrigger(true);
    owner = engine::Ref<HitEntity>(combat::Reroute(GetComponentInParent<HitEntity>(true)));
    parentWeapon = engine::Ref<Weapon>(&weapon);
}

void MeleeDamageTrigger::SetAttackStatus(bool status) {
    if (engine::Collider* c = DamageTrigger.Get()) c->SetEnabled(status);
    if (status) hitedObjectsList.clear();
}

bool MeleeDamageTrigger::IsOpen() const {
    engine::Collider* c = DamageTrigger.Get();
    return c && c->Enabled();
}

HitEntity* MeleeDamageTrigger::VictimOf(engine::Collider& collider) {
    HitEntity* victim = combat::EntityOn(collider);
    // Bones of one ragdoll resolve to the same status, so together they count as one victim.
    if (auto* bone = dynamic_cast<RagdollDamageReciever*>(victim)) return bone->RdStatus.Get();
    return victim;
}

void MeleeDamageTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsOpen()) return;
    HitEntity* victim = VictimOf(other);
    HitEntity* attacker = owner.Get();
    if (!victim || victim == attacker) return;
    // One body can enter through several colliders; without this each could deal the damage again.
    if (std::any_of(hitedObjectsList.begin(), hitedObjectsList.end(), [&](const engine::Ref<HitEntity>& r) { return r.Get() == victim; }))
        return;
    if (DebugLog && GameManager::ShowDebugs) engine::Log::Info("Boom");
    if (combat::AreFriends(attacker, victim)) return;
    Weapon* weapon = parentWeapon.Get();
    if (!weapon) return;
    engine::Vector3 pos = transform().Position();
    engine::Vector3 hitVector = (combat::AimPoint(*victim) - pos).Normalized();
    if (weapon->InflictDamageEvent) weapon->InflictDamageEvent(*weapon, attacker, victim, pos, hitVector, 0);
    weapon->PlayHitSound(pos);
    // Recorded last, so a contact dropped for friendship or a missing weapon does not mark the
    // victim as hit.
    hitedObjectsList.emplace_back(victim);
}
