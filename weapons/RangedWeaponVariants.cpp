/*
 * Adapts the base gun to three feeds: shots paid for in stamina, barrels that must spin up first,
 * and pooled projectiles in place of rays. The first two hold back Shoot in GetRangedAttackState
 * until stamina or spin suffices. The launcher overrides the attacks themselves: each passes
 * PrepareAttack, sends off a projectile taken from PoolManager at the muzzle and raises the shoot
 * alarm. A camera shot that meets something too near deals the prefab's damage on the spot
 * instead.
 */
#include "weapons/RangedWeaponVariants.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "character/CastResult.h"
#include "character/HitEntity.h"
#include "character/StatsManager.h"
#include "weapons/TargetManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "framework/PoolManager.h"
#include "weapons/Explosion.h"
#include "weapons/Projectile.h"

using engine::Vector3;

// ---- energy cells

void EnergyAmmoRangedWeapon::OnStartUp() {
    RangedWeapon::OnStartUp();
    // A shot that costs nothing would buy endless shots out of no stamina: the default price holds.
    if (!(EnergyPerShot > 0)) {
        engine::Log::Error("EnergyPerShot must be positive; using 1");
        EnergyPerShot = 1;
    }
    // The controller tells energy guns from cartridge guns by their energy cost.
    EnergyCost = EnergyPerShot;
}

int32_t EnergyAmmoRangedWeapon::AmmoInCartridgeCount() const {
    if (!isPlayerWeapon) return ammoInCartridgeCount;
    StatsManager* stats = StatsManager::Instance();
    float shots = stats ? stats->stamina.Current / EnergyPerShot : 0;
    if (!(shots > 0)) return 0;
    // The limit comes before the cast, because converting a float beyond the int32 range is
    // undefined.
    return shots >= static_cast<float>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                             : static_cast<int32_t>(shots);
}

// The order decides what is reported when several states hold: a friend in the sights wins over
// the cooldown, and the cooldown over recharging. Running out gives Idle, not a request to reload.
RangedAttackState EnergyAmmoRangedWeapon::GetRangedAttackState() {
    LastGetStateTime = engine::Time::GameTime();
    if (AimsAtFriend()) return RangedAttackState::ShootInFriendly;
    if (IsOnCooldown()) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    return AmmoInCartridgeCount() > 0 ? RangedAttackState::Shoot : RangedAttackState::Idle;
}

// Any negative amount from an owned gun counts as one shot: -3 at EnergyPerShot 2 takes 2 stamina
// from the player, stopping at zero. Other calls go to the stored count. AmmoChangedEvent follows
// either way.
void EnergyAmmoRangedWeapon::ChangeAmmo(int32_t amount) {
    if (amount < 0 && WeaponOwner) {
        // One shot's worth whatever the amount; an NPC's cells are endless.
        if (isPlayerWeapon)
            if (StatsManager* stats = StatsManager::Instance())
                stats->stamina.Current = std::max(0.0f, stats->stamina.Current - EnergyPerShot);
    } else {
        SetAmmoInCartridgeCount(AmmoInCartridgeCount() + amount);
    }
    if (AmmoChangedEvent) AmmoChangedEvent(*this);
}

// ---- minigun

RangedAttackState MinigunRangedWeapon::GetRangedAttackState() {
    LastGetStateTime = engine::Time::GameTime();
    // Winding up happens inside this query, so the spin grows only while somebody keeps asking.
    // Asked once a frame, it gains CrankingCounter per second: at 1 and a threshold of 10 that
    // takes a little over 10 s. Past the threshold it grows no further.
    if (currentRotateSpeed > RotateToShooting) return RangedWeapon::GetRangedAttackState();
    currentRotateSpeed += engine::Time::DeltaTime() * CrankingCounter;
    lastAttackTime = engine::Time::GameTime();  // still winding up: counts as cooling down
    return RangedAttackState::Idle;
}

void MinigunRangedWeapon::FixedUpdate() {
    if (currentRotateSpeed <= 0) return;
    if (engine::Transform* barrel = RotatedObject.Get()) {
        if (engine::Transform* axis = RotationAxisY.Get())
            barrel->Rotate(axis->Up(), currentRotateSpeed, engine::Space::World);
        else
            barrel->Rotate(Vector3(1, 0, 0), currentRotateSpeed, engine::Space::Self);
    }
    // With AttackDelay 0.1 the slowdown starts 1.1 s after lastAttackTime, which
    // GetRangedAttackState renews while the barrels wind up.
    if (engine::Time::GameTime() - lastAttackTime > AttackDelay + 1)
        currentRotateSpeed = std::max(0.0f, currentRotateSpeed - engine::Time::FixedDeltaTime() * CrankingCounter);
}

void MinigunRangedWeapon::DeInit() {
    RangedWeapon::DeInit();
    currentRotateSpeed = 0;
}

// ---- projectile launcher

Vector3 RangeWeaponProjectile::CarrierVelocity() const {
    engine::Rigidbody* body = BaseRigidbody.Get();
    return body ? body->Velocity() : Vector3::Zero();
}

// Expects a unit or zero direction. VelocityChange ignores the shell's mass, so the vector is a
// speed: straight ahead with CurveRate 0.1 and rate 50 gives 50 forward and 5 up, plus the
// carrier's velocity.
void RangeWeaponProjectile::Launch(HitEntity* owner, const Vector3& direction) {
    engine::GameObject* prefab = Projectile.Get();
    if (!prefab || !PoolManager::IsInitialized()) return;
    engine::Transform& muzzle = ShotOrigin();
    engine::GameObject* shell = PoolManager::Instance().GetFromPool(prefab, muzzle.Position(), muzzle.Rotation());
    if (!shell) return;
    if (engine::Rigidbody* body = shell->GetComponent<engine::Rigidbody>())
        body->AddForce(CarrierVelocity() + (direction + Vector3::Up() * CurveRate) * ProjectileSpeedRate,
                       engine::ForceMode::VelocityChange);
    if (auto* projectile = shell->GetComponent<::Projectile>())
        projectile->Init(owner, -1, Damage, WeaponDamageType, DefenceIgnorence);
}

// Damage, range and force are read from the prefab itself, so no shell leaves the pool. The direct
// hit needs a HitEntity in the cast result; the blast does not, so a plain wall sets it off too.
void RangeWeaponProjectile::PointBlank(HitEntity* owner, const CastResult& result, const Vector3& aim,
                                       const Vector3& direction) {
    engine::GameObject* prefab = Projectile.Get();
    auto* shell = prefab ? prefab->GetComponent<::Projectile>() : nullptr;
    if (!shell) return;
    if (HitEntity* victim = result.HitEntity.Get())
        victim->OnHit(shell->HitDamageType, WeaponOwner.Get(), shell->ProjectileDamage, aim, direction, 0);
    engine::GameObject* blastPrefab = shell->ExplosionPrefab.Get();
    if (!blastPrefab || !PoolManager::IsInitialized()) return;
    if (auto* blast = PoolManager::Instance().GetFromPool<Explosion>(blastPrefab, aim, engine::Quaternion::Identity()))
        blast->Init(owner, shell->ExplosionDamage, shell->ExplosionRange, shell->ExplosionForce, {});
}

void RangeWeaponProjectile::Attack(HitEntity* owner) {
    TargetManager* targeting = TargetManager::Instance();
    if (!targeting || !PrepareAttack()) return;
    Vector3 shotDirection;
    CastResult result = targeting->ShootFromCamera(owner, GetScatterVector(), shotDirection, AttackDistance, this, true);
    engine::Camera* camera = targeting->CameraOrNull();
    // A ray that met nothing still needs a point to converge on, so one 100 units along it from
    // the camera is used.
    Vector3 aim = result.TargetObject || !camera ? result.HitPosition
                                                 : camera->transform().Position() + shotDirection * 100;
    if (result.RayLength < MinDistanceForShoot) {
        PointBlank(owner, result, aim, shotDirection);
    } else {
        engine::Transform& muzzle = ShotOrigin();
        Vector3 direction = aim - muzzle.Position();
        // The aim point can lie behind the muzzle, as the ray is cast from the camera; the shell
        // then follows the ray's direction instead of flying backwards.
        if (Vector3::Dot(direction, muzzle.Forward()) < 0) direction = shotDirection;
        direction = direction.Magnitude() > 1e-5f ? direction.Normalized() : Vector3::Zero();
        Launch(owner, direction);
    }
    OnShootAlarm(owner, nullptr);
}

void RangeWeaponProjectile::Attack(HitEntity* owner, const Vector3& direction) {
    if (!PrepareAttack()) return;
    Launch(owner, direction.Magnitude() > 1e-5f ? direction.Normalized() : Vector3::Zero());
    OnShootAlarm(owner, nullptr);
}

// The shell is handed over without Init, which the caller must do with a point or an entity. On
// null the homing attacks launch nothing but still raise the alarm.
HomingProjectile* RangeWeaponProjectile::TakeHoming() {
    engine::GameObject* prefab = Projectile.Get();
    if (!prefab || !PoolManager::IsInitialized()) return nullptr;
    engine::Transform& muzzle = ShotOrigin();
    engine::GameObject* shell = PoolManager::Instance().GetFromPool(prefab, muzzle.Position(), muzzle.Rotation());
    if (!shell) return nullptr;
    auto* homing = shell->GetComponent<HomingProjectile>();
    // A template without homing cannot steer: it goes back rather than lying idle at the muzzle.
    if (!homing) (void)PoolManager::Instance().ReturnToPool(shell);
    return homing;
}

void RangeWeaponProjectile::HomingAttack(HitEntity* owner, const Vector3& targetPosition) {
    if (!PrepareAttack()) return;
    if (HomingProjectile* rocket = TakeHoming())
        rocket->Init(targetPosition, owner, -1, Damage, WeaponDamageType, DefenceIgnorence);
    OnShootAlarm(owner, nullptr);
}

void RangeWeaponProjectile::HomingAttack(HitEntity* owner, HitEntity* target) {
    if (owner == target) return;
    if (!PrepareAttack()) return;
    if (HomingProjectile* rocket = TakeHoming())
        rocket->Init(target, owner, -1, Damage, WeaponDamageType, DefenceIgnorence);
    OnShootAlarm(owner, target);
}
