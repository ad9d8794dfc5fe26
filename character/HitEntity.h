#pragma once
#include <cstdint>

#include "character/CharacterStat.h"
#include "common/DamageType.h"
#include "character/Defence.h"
#include "common/Faction.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "common/WeaponEnumerations.h"

// Which burst plays where the entity is hit.
enum class HitEffectType : int32_t {
    Blood = 0,
    Sparks = 1,
};

// The base of everything that can be damaged: characters, NPCs and their body parts, vehicles,
// ragdolls, bosses. Every weapon, projectile, explosion, collision and drowning deals damage
// through OnHit, the only place where a hit lowers health. Subclasses extend it only through the
// virtual operations below.
//
// Event arguments are valid during the call only; keep a Ref to hold on to an entity.
class HitEntity : public engine::Behaviour {
public:
    HitEntity() = default;
    // A copy (an entity copied with its template) takes the settings and state, not the
    // subscribers of the original's events.
    HitEntity(const HitEntity& other);

    // Raised after each hit that changes health, with the damage applied and the attacker.
    engine::Event<float, HitEntity*> DamageEvent;
    ::Faction Faction = ::Faction::NoneFaction;
    engine::Ref<engine::Collider> MainCollider;
    HitEffectType HitEffect = HitEffectType::Blood;
    // Hits are recorded but change no health.
    bool Immortal = false;
    engine::Vector3 LastHitVector;
    float LastDamage = 0;  // after defence
    engine::Ref<HitEntity> LastHitOwner;
    DamageType LastDamageType = DamageType::Instant;
    bool IsInWater = false;  // kept up to date by the humanoid body
    CharacterStat Health{"Health", 100, 0};
    WeaponNameList KilledByAbillity = WeaponNameList::None;
    ::Defence Defence;
    float ExperienceForAKill = 100;  // granted by the registry when the player kills this entity
    engine::Vector3 NpcShootVectorOffset;  // where NPCs aim, in the entity's own frame
    // Raised on each hit that changes health, with the attacker (or null).
    engine::Event<HitEntity*> OnHitEvent;
    // Raised once when the entity dies; Initialization drops every subscriber.
    engine::Event<> DiedEvent;
    engine::Event<> ResurrectedEvent;
    bool IsDebug = false;

    // Creation hook: room for ten defence rows. (The start hook does nothing at this level.)
    void Awake() override;
    // Alive again, with no died-event subscribers; health refilled and registration as asked.
    virtual void Initialization(bool setUpHealth, bool registerIManager);
    // Drowning damage is dealt by the humanoid body; nothing here.
    virtual void Drowning(float waterHeight, float drowningDamageCounter);
    // Only when dead: full health, alive, registered as asked, then ResurrectedEvent.
    virtual void Resurrect(bool registerInManager);
    // An Instant hit of twice the current health, without and with an owner.
    virtual void Die();
    virtual void Die(HitEntity* lastHitOwner);
    // The damage step. A killing hit raises, in order: OnHitEvent, everything OnDie does
    // (the registry's death report, DiedEvent, the killed report to the quest hub), DamageEvent,
    // then the hit effect.
    virtual void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
                       const engine::Vector3& hitVector, float defenceReduction);
    // Plays the burst chosen by HitEffect at the hit point.
    virtual void SpecifficEffect(const engine::Vector3& hitPos);
    // Heals while alive and hurt; always answers false.
    virtual bool OnHealthPickUp(float hp);
    virtual void OnDieEventCaller();
    // The death step; runs once until Initialization or Resurrect clears Dead.
    virtual void OnDie();

    bool IsDead() const { return Dead; }
    bool DeadByDamage(float damage) const { return damage >= Health.Current; }
    // The aim offset turned into world space (right x, up y, forward z of the transform).
    engine::Vector3 NPCShootVectorOffset() const;
    void SetNPCShootVectorOffset(const engine::Vector3& offset) { NpcShootVectorOffset = offset; }

protected:
    // The health change of a hit; a kind whose health is another entity's changes that one.
    virtual void ApplyHitToHealth(float amount) { Health.Change(amount); }

    // Set only by the death and revival steps of the entity and its kinds; read through IsDead().
    bool Dead = false;
};
