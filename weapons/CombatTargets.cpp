/*
 * Resolves what a shot struck into the entity that takes the damage, and answers aiming and
 * faction questions about it.
 */
#include "weapons/CombatTargets.h"

#include "character/HitEntity.h"
#include "city/BodyPartDamageReciever.h"
#include "city/FactionsManager.h"
#include "engine/physics/Collider.h"

namespace combat {

// A body part yields the entity it stands for, which may be null; null input stays null.
HitEntity* Reroute(HitEntity* entity) {
    if (auto* part = dynamic_cast<BodyPartDamageReciever*>(entity)) return part->RerouteEntity.Get();
    return entity;
}

HitEntity* EntityOn(engine::Collider& collider) { return Reroute(collider.GetComponent<HitEntity>()); }

bool AreFriends(const HitEntity* owner, const HitEntity* victim) {
    // Unknown parties or missing faction data count as not friendly.
    if (!owner || !victim || !FactionsManager::IsInitialized()) return false;
    return FactionsManager::Instance().GetRelations(owner->Faction, victim->Faction) == Relations::Friendly;
}

engine::Vector3 AimPoint(const HitEntity& entity) { return entity.transform().Position() + entity.NPCShootVectorOffset(); }

}  // namespace combat
