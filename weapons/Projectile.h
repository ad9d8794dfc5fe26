#pragma once
#include "common/DamageType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

class HitEntity;
class Explosion;
namespace engine {
class Rigidbody;
class SphereCollider;
}  // namespace engine

// A pooled rocket, grenade, shell or energy blob. On contact it damages what it touched, starts
// its explosion template at its position and goes back to the pool. In the damage arguments -1
// keeps the template's value.
class Projectile : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ExplosionPrefab;
    float ExplosionRange = 5;
    float ExplosionDamage = 0;
    float ExplosionForce = 1000;
    float ProjectileDamage = 0;
    DamageType HitDamageType = DamageType::Explosion;
    float DefenceIgnorance = 0;
    engine::Ref<HitEntity> currentOwner;

    virtual void onHit() = 0;
    virtual void Init(HitEntity* owner) = 0;
    virtual void Init(HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
                      float damageReduction) = 0;
    virtual void DeInit() = 0;

protected:
    // The explosion template from the pool at the projectile, started with these values.
    void Explode(HitEntity* owner, float damage, float range, const float* force);
    void ReturnToPool();
    // The launch's owner and damage settings; -1 keeps the template's damage.
    void TakeLaunch(HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
                    float damageReduction);
};

// Flies by physics. A player-faction projectile passes through player-faction entities.
class BallisticProjectile : public Projectile {
public:
    float DetachedTrailLifeTime = 0;
    engine::Ref<engine::Rigidbody> rigidBody;
    float finalExplosionDamage = 0;
    float finalExplosionForce = 0;

    void onHit() override;
    void Init(HitEntity* owner) override { Init(owner, 0, -1, DamageType::Explosion, 0); }
    void Init(HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
              float damageReduction) override;
    void DeInit() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    void StopBody();
};

// Steers itself along straight segments: first to an offset point ahead of the launch, then to a
// target entity (followed as it moves) or a point.
class HomingProjectile : public Projectile {
public:
    engine::Vector3 FirstPoint;
    float Speed = 10;
    float homingStep = 0;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Vector3 currentTargetPos, endPosition, startPosition;
    engine::Ref<HitEntity> currentTarget;
    bool homingToFirstPos = false, homingToTarget = false, haveTarget = false, havePosition = false, isSimple = false;
    engine::Ref<engine::SphereCollider> sphereCollider;

    void onHit() override;
    void Init(HitEntity* owner) override { Init(owner, 0, -1, DamageType::Explosion, 0); }
    // Simple flight: thrown like a ballistic projectile.
    void Init(HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
              float damageReduction) override;
    void Init(const engine::Vector3& position, HitEntity* owner, float explosionMaxDamage, float projectileDamage,
              DamageType damageType, float damageReduction);
    void Init(HitEntity* target, HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
              float damageReduction);
    void DeInit() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void HomingStart(HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
                     float damageReduction);
    // Moves along the segment from startPosition towards aim; false when the segment has no length.
    void Advance(const engine::Vector3& aim);
    void SetColliderEnabled(bool on);
};
