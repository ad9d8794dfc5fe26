#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "common/Blast.h"
#include "common/DamageType.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Vector3.h"
#include "weapons/Effect.h"

class HitEntity;
namespace engine {
class AudioClip;
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

// Push factors by kind of thing thrown.
struct ForceMultipliers {
    float none = 1.5f;  // anything without a kind of its own
    float motorcycle = 1.5f;
    float human = 5;
    float ragdoll = 5;
    float PDO = 1.5f;
    float car = 2;
    float hevyVehicle = 0.3f;
};

enum class ExplodableTypes : int32_t { None = 0, Rigidbody = 1, HitEntity = 2, BodyPartDMGReceiver = 3, PDO = 4, Ragdoll = 5 };

// A blast: a pooled object that, when started, damages and pushes everything in its sphere at
// once (linearly less with distance from the nearest point of each target's bounds) and goes back
// to the pool in the same call.
class Explosion : public Effect, public IBlast {
public:
    static constexpr float MinMassToBeExploded = 4.5f;
    static constexpr size_t ExplodedEntitiesCapacity = 100;

    uint32_t AffectedLayerMask = 0xFFFFFFFFu;
    uint32_t ExplosionBlockerLayerMask = 0;
    engine::Ref<engine::GameObject> ExplosionFxPrefab;
    float ExplosionRange = 10;
    float MaxDamage = 100;
    ::DamageType DamageType = ::DamageType::Explosion;
    float MinDamageToReplaceHumanOnRagdoll = 10;
    bool ChangeHumanOnRagdoll = false;
    float MaxForce = 1000;
    ::ForceMultipliers ForceMultipliers;

    engine::Ref<HitEntity> explosionInitiator;
    engine::Vector3 currentTargetPos, currentDirection;
    float currentMaxDamage = 0, currentForce = 0, currentDistance = 0, currentDamage = 0;
    std::vector<engine::Ref<HitEntity>> explodedEntities;

    using Ignored = std::vector<engine::GameObject*>;
    void Init(HitEntity* initiator, float maxDamage, float explosionRange, const Ignored& ignoredGameObjects);
    void Init(HitEntity* initiator, const Ignored& ignoredGameObjects);
    void Init(HitEntity* initiator, float maxDamage, float explosionRange, float explosionForce, const Ignored& ignoredGameObjects);
    void StartBlast(HitEntity* initiator, const Ignored& ignored) override { Init(initiator, ignored); }

    static ExplodableTypes Classify(engine::GameObject& object);

    void Awake() override;
    void OnEnable() override;

private:
    void Blast(const Ignored& ignored);
    void DamageEntity(HitEntity* entity);
    void PushBody(engine::Rigidbody* body, const engine::Vector3& force, const engine::Vector3& torque);
    bool Blocked() const;

    // The template's values: every start from the pool begins from them, so a short start never
    // reuses what an earlier caller gave this pooled instance.
    float templateDamage_ = 0, templateRange_ = 0, templateForce_ = 0;
    bool templateSaved_ = false;
    const engine::Collider* currentCollider = nullptr;  // the collider being reached in a blast
};

// The scene's blast look and sound: plays the sound at the blast and shows the visual template
// there for PrefabDestructTime seconds.
class ExplosionSFX : public engine::Behaviour,
                     public engine::SceneInstance<ExplosionSFX, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    float PrefabDestructTime = 3;
    engine::Ref<engine::GameObject> ExplosionPrefab;
    std::shared_ptr<engine::AudioClip> ExplosionSound;  // the point sound of a blast
    int Emitted = 0;                                     // blasts shown since creation

    void Emit(const engine::Vector3& pos, engine::GameObject* prefub);
    void Emit(const engine::Vector3& pos, engine::GameObject* prefub, const std::shared_ptr<engine::AudioClip>& customSound,
              float customVolume);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine ShowFor(engine::Ref<engine::GameObject> shown);
};

// A thrown grenade's own push: when it first runs it pushes every rigid body within `radius`
// with the engine's explosion force and sends "Damage" and "HasPlayerFiredGrenade" to what it
// touched; it destroys itself after waitTime seconds.
class ExplosionForceGrenade : public engine::Behaviour {
public:
    float radius = 5;
    float power = 200;
    float waitTime = 5;
    float damage = 150;
    bool isPlayerFired = false;
    engine::Vector3 myrotation;

    void Start() override;
};
