#pragma once
#include <cstdint>
#include <vector>

#include "common/DamageType.h"
#include "character/HitEntity.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "weapons/Combos.h"
#include "weapons/Projectile.h"

// A trigger volume that, once activated, lists what is inside it and acts on it. Timed areas
// switch themselves off after EffectDuration; a duration below 0.001 makes the area permanent: it
// follows its object's enabled state (the pool's return and reuse switch it off and on).
class EffectArea : public engine::Behaviour {
public:
    static constexpr float PermanentBelow = 0.001f;

    bool DebugLog = false;
    engine::Ref<engine::Collider> TriggerCollider;
    float EffectDuration = 0;
    uint32_t AffectedLayers = 0xFFFFFFFFu;
    engine::Ref<BaseFX> VisualEffects;
    std::vector<engine::Ref<engine::Collider>> affectedColliders;
    std::vector<engine::Ref<engine::Collider>> ignoreColliders;
    float activationTime = 0;
    engine::Ref<HitEntity> areaInitiator;

    bool IsActive() const { return effectIsActive; }
    bool IsPermanent() const { return EffectDuration < PermanentBelow; }
    void Activate(HitEntity* initiator);
    virtual void Activate();
    virtual void Deactivate();
    virtual void StartEffect();
    virtual void StopEffect() {}
    void SetIgnorable(std::vector<engine::Ref<engine::Collider>> ignorable) { ignoreColliders = std::move(ignorable); }
    // What the collider overlaps now, by its kind, limited to AffectedLayers.
    std::vector<engine::Collider*> CheckTrigger(engine::Collider* sensorCollider) const;
    void UpdateAffectedColliders(engine::Collider* collider, bool remove);
    void UpdateAffectedColliders(const std::vector<engine::Collider*>& colliders, bool remove);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    bool InAffectedLayers(const engine::Collider& collider) const;
    bool effectIsActive = false;
};

// An area whose sphere trigger grows from MinRadius towards MaxRadius while it is active.
class EffectGrowingArea : public EffectArea {
public:
    bool DebugLog_EGArea = false;
    float MinRadius = 1;
    float MaxRadius = 1;
    float GrowPerSecond = 0;
    bool StartFromMin = true;
    float defaultRadius = 1;
    float currRadius = 1;
    engine::Ref<engine::SphereCollider> sphereTriggerCollider;

    using EffectArea::Activate;
    void Activate() override;
    void SetAreaRadius(float radius);
    void Awake() override;
    void FixedUpdate() override;
};

// The damage-over-time area left by an effect-area projectile: every TicPeriod seconds it hits
// each damageable entity inside, crediting the area's initiator. A body part stands for its whole
// body, so a body is hit once per tick however many parts are inside.
class DamageOverTimeArea : public EffectGrowingArea {
public:
    bool DebugLog_DoTArea = false;
    float TicPeriod = 1;
    float DamagePerTic = 100;
    ::DamageType DamageType = ::DamageType::Instant;
    std::vector<engine::Ref<HitEntity>> affectedHitEntities;
    std::vector<engine::Ref<HitEntity>> ignoreHitEntities;
    float lastTicTime = 0;

    using EffectArea::Activate;
    void Activate() override;
    void Deactivate() override;
    void SetIgnorable(std::vector<engine::Ref<HitEntity>> ignorable) { ignoreHitEntities = std::move(ignorable); }
    void UpdateAffectedHitEntities();
    void UpdateAffectedHitEntities(HitEntity* entity, bool remove);
    void HitThemAll();
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// The look of an area: scales its particle systems with the area's radius, growing by its own
// rule or following a sphere collider. Its start and stop are the timed visual's (timer only).
class AreaVFX : public BaseFX {
public:
    bool DebugLog_AreaVFX = false;
    std::vector<engine::Ref<engine::GameObject>> GameObjects;
    engine::Vector3 ScaleMultiplier{1, 1, 1};
    engine::Ref<engine::SphereCollider> SampleCollider;
    float MinRadius = 1;
    float MaxRadius = 1;
    float GrowPerSecond = 0;
    bool StartFromMin = true;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    float defaultRadius = 1;
    float currRadius = 1;

    void ActivateFX() override;
    void DeactivateFX() override { StopParticleSystems(); }
    void SetAreaRadius(float radius);
    void StopParticleSystems();
    void StopAndClearParticleSystems();

    void Start() override;
    void FixedUpdate() override;
};

// A ballistic projectile that also leaves a lingering area where it lands; the area goes back to
// the pool ReturnToPoolDelay + its EffectDuration seconds after the impact.
class EffectAreaProjectile : public BallisticProjectile {
public:
    engine::Ref<engine::GameObject> AreaEffectPrefab;
    float ReturnToPoolDelay = 5;
    engine::Ref<engine::GameObject> effectArea;
    engine::Ref<EffectArea> effectAreaScript;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void onHit(const engine::Collision& collision);
    void DeInit() override;
};
