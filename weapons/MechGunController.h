#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "vehicles/VehicleGunMount.h"
#include "weapons/RangedWeapon.h"
#include "weapons/RangedWeaponVariants.h"

class DrivableMech;
class VehicleStatus;

// The mech's pooled guns: two lasers on "Fire" (with `LimitedShotDirections` only inside the cone
// ahead of the body) and a rocket launcher on "Fire2" that homes on what the crosshair is over.
class MechGunController : public VehicleGunController {
public:
    static constexpr const char* FirstWeaponShootStateName = "Fire";
    static constexpr const char* SecondWeaponShootStateName = "Fire2";

    bool LimitedShotDirections = false;
    int PermittedAngleForShooting = 25;  // half-width of the cone, degrees
    engine::Ref<engine::GameObject> RangedWeaponPrefab;
    engine::Ref<engine::GameObject> LauncherPrefab;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<RangedWeapon> rangedWeapon1, rangedWeapon2;
    engine::Ref<RangeWeaponProjectile> rangeWeaponProjectile;
    engine::Ref<engine::Image> RechargeIndicator;
    engine::Ref<VehicleStatus> vehStatus;
    engine::Ref<DrivableMech> currentMech;

    void Awake() override;
    void Init(DrivableVehicle& vehicle, HitEntity* driver) override;
    void DeInit() override;
    void InitLauncher();
    void InitRangedWeapons();
    void Update() override;
    void Shooting();
    void ShootFromRangeWeaponProjectile();
    void ShootFromRangedWeapons();
    bool DirectionPermittedForShooting(const engine::Vector3& direction) const override;
    void HomingMissileLaunch(HitEntity* hitEntity, const engine::Vector3& targetPosition);
    void UpdateRechargeIndicator();

private:
    HitEntity* Driver() const;
    void OnLauncherAttack(RangeWeaponProjectile& launcher);
};
