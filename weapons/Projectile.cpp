/*
 * Runs a projectile from launch to its return to the pool. An Init stores the owner and damage
 * settings and prepares the flight; a ballistic shot is then carried by its rigidbody, while a
 * homing shot is moved by FixedUpdate unless it is in simple flight. Contact ends both kinds the
 * same way: HitTouched damages the touched entity, onHit starts the explosion, and DeInit clears
 * the flight state and hands the object back. The objects are reused, so what DeInit resets is
 * what the next Init relies on.
 */
#include "weapons/Projectile.h"

#include "character/HitEntity.h"
#include "character/StatsManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "framework/PoolManager.h"
#include "weapons/CombatTargets.h"
#include "weapons/Explosion.h"
#include "weapons/WeaponController.h"

using engine::Vector3;

namespace {
// The hit of a contact: position and normal of its first contact point.
void HitTouched(const engine::Collision& collision, DamageType type, HitEntity* owner, float damage, float defence) {
    engine::GameObject* other = collision.gameObject();
    HitEntity* entity = other ? other->GetComponent<HitEntity>() : nullptr;
    // Only an entity takes a direct hit. The callers go on to onHit either way, so contact with
    // plain scenery still sets off the explosion.
    if (!entity) return;
    Vector3 point, normal;
    if (collision.ContactCount() > 0) {
        point = collision.GetContact(0).point;
        normal = collision.GetContact(0).normal;
    }
    entity->OnHit(type, owner, damage, point, normal, defence);
}
}  // namespace

// A null force selects the Explosion::Init overload that takes no force; ballistic shots pass
// theirs, homing shots pass null. Without a prefab or a pool nothing is spawned, and the caller
// still goes on to DeInit.
void Projectile::Explode(HitEntity* owner, float damage, float range, const float* force) {
    engine::GameObject* prefab = ExplosionPrefab.Get();
    if (!prefab || !PoolManager::IsInitialized()) return;
    Explosion* blast = PoolManager::Instance().GetFromPool<Explosion>(prefab, transform().Position(), engine::Quaternion::Identity());
    if (!blast) return;
    if (force) blast->Init(owner, damage, range, *force, {});
    else blast->Init(owner, damage, range, {});
}

void Projectile::ReturnToPool() {
    if (PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&gameObject());
}

void Projectile::TakeLaunch(HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
                            float damageReduction) {
    currentOwner = engine::Ref<HitEntity>(owner);
    HitDamageType = damageType;
    DefenceIgnorance = damageReduction;
    // Only -1 means "leave the field alone"; 0 is a real value. The short Init(owner) passes 0 and
    // -1, so a ballistic shot launched that way has no explosion damage but keeps its
    // ProjectileDamage.
    if (explosionMaxDamage != -1) ExplosionDamage = explosionMaxDamage;
    if (projectileDamage != -1) ProjectileDamage = projectileDamage;
}

// ---- ballistic

void BallisticProjectile::Init(HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
                               float damageReduction) {
    TakeLaunch(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    // The player's multipliers go into these copies, not into the base fields, so they cannot pile
    // up when the object is launched again. With ExplosionDamage 100 and a multiplier of 1.5, each
    // launch gives 150, not 150 and then 225.
    finalExplosionDamage = ExplosionDamage;
    finalExplosionForce = ExplosionForce;
    if (owner && WeaponController::IsThePlayer(owner))
        if (StatsManager* stats = StatsManager::Instance()) {
            finalExplosionDamage *= stats->GetPlayerStat(StatsList::ExplosionDamageMult);
            finalExplosionForce *= stats->GetPlayerStat(StatsList::ExplosionForceMult);
        }
    if (!rigidBody) rigidBody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
}

void BallisticProjectile::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    HitEntity* entity = other ? other->GetComponent<HitEntity>() : nullptr;
    HitEntity* owner = currentOwner.Get();
    // Returns before onHit, so the shot is neither spent nor exploded. Both sides must be known:
    // once the owner is gone, a player-faction entity is hit like any other.
    if (entity && owner && entity->Faction == Faction::Player && owner->Faction == Faction::Player) return;  // flies on
    HitTouched(collision, HitDamageType, owner, ProjectileDamage, DefenceIgnorance);
    onHit();
}

void BallisticProjectile::onHit() {
    // The explosion must come before DeInit, because StopBody drops currentOwner and the blast
    // would then have no owner.
    Explode(currentOwner.Get(), finalExplosionDamage, ExplosionRange, &finalExplosionForce);
    DeInit();
}

void BallisticProjectile::StopBody() {
    if (engine::Rigidbody* body = rigidBody.Get()) {
        // A pooled body would otherwise carry its old speed and spin into the next launch.
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    currentOwner = {};
}

void BallisticProjectile::DeInit() {
    StopBody();
    ReturnToPool();
}

// ---- homing

void HomingProjectile::HomingStart(HitEntity* owner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
                                   float damageReduction) {
    // Shared start of both steered flights. It sets only homingToFirstPos, so isSimple and the
    // other flight flags must already be false, as DeInit leaves them; a leftover isSimple would
    // stop FixedUpdate from steering.
    TakeLaunch(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    if (!rigidbody) rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!sphereCollider) sphereCollider = engine::Ref<engine::SphereCollider>(GetComponent<engine::SphereCollider>());
    const engine::Transform& t = transform();
    startPosition = t.Position();
    // FirstPoint is read in the launcher's local axes: (0, 1, 2) means one unit up and two
    // forward, as the projectile is turned at launch.
    currentTargetPos = startPosition + t.Right() * FirstPoint.x + t.Up() * FirstPoint.y + t.Forward() * FirstPoint.z;
    homingToFirstPos = true;
    homingStep = 0;
    SetColliderEnabled(false);  // not before the first waypoint: it must not hit its launcher
}

void HomingProjectile::Init(HitEntity* owner, float, float projectileDamage, DamageType damageType, float damageReduction) {
    if (!rigidbody) rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!sphereCollider) sphereCollider = engine::Ref<engine::SphereCollider>(GetComponent<engine::SphereCollider>());
    startPosition = transform().Position();
    currentOwner = engine::Ref<HitEntity>(owner);
    HitDamageType = damageType;
    DefenceIgnorance = damageReduction;
    if (projectileDamage != -1) ProjectileDamage = projectileDamage;
    homingStep = 0;
    // isSimple alone decides this flight: FixedUpdate returns before it looks at the other flags,
    // so the shot is not moved along a segment and depends on its rigidbody for motion.
    isSimple = havePosition = homingToFirstPos = true;
    currentTargetPos = startPosition + FirstPoint;
    SetColliderEnabled(false);
}

void HomingProjectile::Init(const Vector3& position, HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                            DamageType damageType, float damageReduction) {
    HomingStart(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    endPosition = position;
    havePosition = true;
}

void HomingProjectile::Init(HitEntity* target, HitEntity* owner, float explosionMaxDamage, float projectileDamage,
                            DamageType damageType, float damageReduction) {
    HomingStart(owner, explosionMaxDamage, projectileDamage, damageType, damageReduction);
    // haveTarget follows what Reroute returned, not the argument, so a null result is never
    // followed.
    currentTarget = engine::Ref<HitEntity>(combat::Reroute(target));
    haveTarget = static_cast<bool>(currentTarget);
}

void HomingProjectile::SetColliderEnabled(bool on) {
    if (engine::SphereCollider* c = sphereCollider.Get()) c->SetEnabled(on);
}

void HomingProjectile::Advance(const Vector3& aim) {
    // homingStep is the distance covered since startPosition, and its share of the segment length
    // gives the position. At Speed 10 and a fixed step of 0.02 it grows by 0.2 a tick, so a
    // segment of 4 units takes 20 ticks. The length is measured anew each call, so with a moving
    // aim the shot stays on the line from startPosition to the current aim.
    homingStep += engine::Time::FixedDeltaTime() * Speed;
    const float length = (aim - startPosition).Magnitude();
    // A segment of no length (launched at its aim) is already done; dividing would give NaN.
    const float t = length > 1e-6f ? std::clamp(homingStep / length, 0.0f, 1.0f) : 1.0f;
    transform().SetPosition(Vector3::Lerp(startPosition, aim, t));
    // At the aim itself there is no direction left to look in, so the last rotation is kept.
    if ((aim - transform().Position()).SqrMagnitude() > 1e-12f) transform().LookAt(aim);
}

void HomingProjectile::FixedUpdate() {
    if (isSimple) {
        // The collider stays off until the shot is 1.2 units from its launch point, which keeps it
        // from touching its launcher at once.
        if ((transform().Position() - startPosition).Magnitude() >= 1.2f) SetColliderEnabled(true);
        return;
    }
    if (homingToFirstPos) {
        Advance(currentTargetPos);
        if ((transform().Position() - currentTargetPos).Magnitude() <= 0.1f) {
            homingToFirstPos = false;
            homingToTarget = true;
            // The second segment starts here. Both values must change together: with the old
            // homingStep the shot would jump ahead by the length of the first segment.
            startPosition = transform().Position();
            homingStep = 0;
            SetColliderEnabled(true);
        }
        return;
    }
    if (!homingToTarget) return;
    if (haveTarget) {
        if (HitEntity* target = currentTarget.Get()) {
            // Stored each tick, not just passed on, so that the last aim is still known when the
            // target disappears.
            endPosition = combat::AimPoint(*target);
            Advance(endPosition);
        } else {
            // The target is gone: fly on to where it was last aimed at.
            haveTarget = false;
            // The shot does not move in this tick. startPosition and homingStep are kept, so the
            // next tick carries on along the same segment without a jump.
            havePosition = true;
        }
    } else if (havePosition) {
        Advance(endPosition);
        // Arriving only ends the steering. The collider stays on, and the explosion still waits
        // for a contact.
        if ((transform().Position() - endPosition).Magnitude() <= 0.01f) havePosition = false;
    }
}

void HomingProjectile::OnCollisionEnter(const engine::Collision& collision) {
    HitTouched(collision, DamageType::Explosion, currentOwner.Get(), ProjectileDamage, 0);
    // There is no faction test as in the ballistic case: any contact ends the flight.
    onHit();
}

void HomingProjectile::onHit() {
    Explode(currentOwner.Get(), ExplosionDamage, ExplosionRange, nullptr);
    DeInit();
}

void HomingProjectile::DeInit() {
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    SetColliderEnabled(false);
    ReturnToPool();
    currentOwner = {};
    // Clears every flight flag, because the Init methods set only the ones they need and count on
    // the rest being false.
    isSimple = homingToFirstPos = homingToTarget = haveTarget = havePosition = false;
}
