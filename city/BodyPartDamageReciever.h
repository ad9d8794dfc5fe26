#pragma once
#include "character/HitEntity.h"
#include "engine/core/Object.h"

// A damageable part of an NPC's body (an arm, the head). Weapons, projectiles, explosions and
// damage areas hit the whole body it belongs to instead of the part.
class BodyPartDamageReciever : public HitEntity {
public:
    engine::Ref<HitEntity> RerouteEntity;

    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override {
        if (HitEntity* body = RerouteEntity.Get()) body->OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    }
};
