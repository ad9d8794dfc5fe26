#pragma once
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/AmmoManager.h"
#include "weapons/RangedWeapon.h"

// A gun fed by the player's stamina: the cartridge is the number of whole shots the stamina buys.
// An NPC carrying one keeps its own count and never runs dry. It never reloads.
class EnergyAmmoRangedWeapon : public RangedWeapon {
public:
    float EnergyPerShot = 1;

    void DeInit() override {}  // nothing to discharge: the stamina is the cartridge
    int32_t AmmoInCartridgeCount() const override;
    void SetAmmoInCartridgeCount(int32_t value) override { ammoInCartridgeCount = value; }
    int32_t AmmoCount() const override { return AmmoInCartridgeCount(); }
    std::string AmmoCountText() const override { return std::to_string(AmmoInCartridgeCount()); }
    RangedAttackState GetRangedAttackState() override;
    void ChangeAmmo(int32_t amount) override;

protected:
    void OnStartUp() override;
};

// Spins its barrels up while the trigger is held and fires only above RotateToShooting; the spin
// winds down once it has not fired for AttackDelay + 1 s.
class MinigunRangedWeapon : public RangedWeapon {
public:
    engine::Ref<engine::Transform> RotatedObject;
    engine::Ref<engine::Transform> RotationAxisY;  // its up is the spin axis; unset, the barrel's own X
    float RotateToShooting = 10;
    float CrankingCounter = 1;
    float currentRotateSpeed = 0;  // degrees per physics step

    void DeInit() override;
    RangedAttackState GetRangedAttackState() override;
    void FixedUpdate() override;
};

// Shoots like any gun; the second muzzle only gives its tracer a second beam.
class FireEyes : public RangedWeapon {
public:
    engine::Ref<engine::Transform> SecondMuzzle;
};

// Launches pooled projectiles instead of casting rays. Also the gun of tanks, helicopters and the
// mech, which call its homing attacks.
class RangeWeaponProjectile : public RangedWeapon {
public:
    static constexpr float MinDistanceForShoot = 1;

    engine::Ref<engine::GameObject> Projectile;
    float ProjectileSpeedRate = 50;
    float CurveRate = 0;
    engine::Ref<engine::Rigidbody> BaseRigidbody;

    void Attack(HitEntity* owner) override;
    void Attack(HitEntity* owner, const engine::Vector3& direction) override;
    using RangedWeapon::Attack;
    void HomingAttack(HitEntity* owner, const engine::Vector3& targetPosition);
    void HomingAttack(HitEntity* owner, HitEntity* target);

private:
    engine::Vector3 CarrierVelocity() const;
    // A projectile from the pool at the muzzle, launched along the direction and initialised.
    void Launch(HitEntity* owner, const engine::Vector3& direction);
    // The template's blast and direct hit at the aim point, with nothing launched.
    void PointBlank(HitEntity* owner, const struct CastResult& result, const engine::Vector3& aim,
                    const engine::Vector3& direction);
    class HomingProjectile* TakeHoming();
};
