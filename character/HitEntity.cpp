/*
 * Carries an entity through damage, death and revival. OnHit applies defence, records the hit,
 * lowers health and calls OnDie once health is used up; OnDie reports the death to the registry,
 * the listeners and the game event sink. The Dead flag gates both until Initialization or
 * Resurrect clears it. Listeners may destroy the entity, so both steps hold a weak handle and stop
 * when it reads null.
 */
#include "character/HitEntity.h"

#include <algorithm>

#include "character/EntityManager.h"
#include "common/IEvent.h"
#include "common/Services.h"
#include "engine/core/Transform.h"
#include "character/BloodHitEffect.h"
#include "character/SparksHitEffect.h"

// A field left out of this list starts at its default in the copy, so a new setting has to be
// added here as well.
HitEntity::HitEntity(const HitEntity& other)
    : Behaviour(other),
      Faction(other.Faction),
      MainCollider(other.MainCollider),
      HitEffect(other.HitEffect),
      Immortal(other.Immortal),
      LastHitVector(other.LastHitVector),
      LastDamage(other.LastDamage),
      LastHitOwner(other.LastHitOwner),
      LastDamageType(other.LastDamageType),
      IsInWater(other.IsInWater),
      Health(other.Health),
      KilledByAbillity(other.KilledByAbillity),
      Defence(other.Defence),
      ExperienceForAKill(other.ExperienceForAKill),
      NpcShootVectorOffset(other.NpcShootVectorOffset),
      IsDebug(other.IsDebug),
      Dead(other.Dead) {}

void HitEntity::Awake() { Defence.Init(10); }

void HitEntity::Initialization(bool setUpHealth, bool registerIManager) {
    Dead = false;
    DiedEvent.Clear();
    if (setUpHealth) Health.Setup();
    if (registerIManager) EntityManager::Instance().Register(this);
    // Otherwise a reused entity would start with the damage type of its last hit.
    LastDamageType = DamageType::Instant;
}

void HitEntity::Drowning(float /*waterHeight*/, float /*drowningDamageCounter*/) {}

// Unlike Initialization, this keeps the DiedEvent subscribers. The event comes last, so listeners
// find the entity alive and with its health set up.
void HitEntity::Resurrect(bool registerInManager) {
    if (!Dead) return;
    Health.Setup();
    Dead = false;
    if (registerInManager) EntityManager::Instance().Register(this);
    ResurrectedEvent.Raise();
}

void HitEntity::Die() { Die(nullptr); }

// Doubling leaves room for defence: at 80 health the hit is 160, and a defence of 0.25 still lets
// 120 through. An Immortal entity only records it.
void HitEntity::Die(HitEntity* lastHitOwner) {
    OnHit(DamageType::Instant, lastHitOwner, 2 * Health.Current, engine::Vector3::Zero(), engine::Vector3::Zero(), 0);
}

void HitEntity::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
                      const engine::Vector3& hitVector, float defenceReduction) {
    if (Dead) return;

    const float defence = Defence.GetValue(damageType);
    // The reduction lowers the defence but not below zero. Defence 0.5 with reduction 0.2 absorbs
    // 0.3, so 28 of 40 damage gets through.
    float absorbed = defence > defenceReduction ? defence - defenceReduction : 0.0f;
    // Tables added together may hold a defence above 1; a hit then does nothing rather than heal.
    absorbed = std::min(absorbed, 1.0f);
    damage -= absorbed * damage;

    // Recorded before health changes, because the steps that follow read these fields:
    // EntityManager::OnDeath credits the kill by LastHitOwner.
    LastHitVector = hitVector;
    LastHitOwner = engine::Ref<HitEntity>(owner);
    LastDamage = damage;
    LastDamageType = damageType;

    if (!Immortal) {
        // Handlers may end this entity (a destroyed component must not be touched again).
        engine::Ref<HitEntity> self(this);
        ApplyHitToHealth(-damage);
        OnHitEvent.Raise(owner);
        if (!self) return;
        if (Health.Current <= 0) OnDie();
        if (!self) return;
        DamageEvent.Raise(damage, owner);
        if (!self) return;
    }
    SpecifficEffect(hitPos);
}

void HitEntity::SpecifficEffect(const engine::Vector3& hitPos) {
    switch (HitEffect) {
        case HitEffectType::Blood:
            if (BloodHitEffect* blood = BloodHitEffect::Instance()) blood->Emit(hitPos);
            break;
        case HitEffectType::Sparks:
            if (SparksHitEffect* sparks = SparksHitEffect::Instance()) sparks->Emit(hitPos);
            break;
    }
}

bool HitEntity::OnHealthPickUp(float hp) {
    if (!Dead && Health.Current < Health.Max) Health.Change(hp);
    return false;
}

void HitEntity::OnDieEventCaller() { OnDie(); }

void HitEntity::OnDie() {
    if (Dead) return;
    // Set before anything is reported, so a listener that hits or kills this entity again gets no
    // further and the death counts once.
    Dead = true;
    engine::Ref<HitEntity> self(this);
    EntityManager::Instance().OnDeath(this);
    if (!self) return;
    DiedEvent.Raise();
    if (!self) return;
    // The owner is a weak handle, so the sink gets null when the hit had no owner or the owner is
    // gone by now.
    if (IEvent* sink = Services::GameEvents()) sink->NpcKilledEvent(transform().Position(), Faction, this, LastHitOwner.Get());
}

engine::Vector3 HitEntity::NPCShootVectorOffset() const {
    const engine::Transform& t = transform();
    return t.Right() * NpcShootVectorOffset.x + t.Up() * NpcShootVectorOffset.y +
           t.Forward() * NpcShootVectorOffset.z;
}
