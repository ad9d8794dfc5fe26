#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "vehicles/VehicleGunMount.h"
#include "weapons/RangedWeapon.h"
#include "weapons/RangedWeaponVariants.h"

class DrivableHelicopter;
class HelicopterController;
class VehicleStatus;

// The helicopter's pooled guns: a minigun on "Fire" and rockets on "Fire2", leaving the launch
// points in turn. They fire only while the flight is on and the helicopter is off the ground.
class HelicopterGunController : public VehicleGunController {
public:
    static constexpr const char* MinigunShootStateName = "Fire";
    static constexpr const char* LauncherShootStateName = "Fire2";
    static constexpr float MinigunXMaxAngle = 45, MinigunYMaxAngle = 70;
    static constexpr float LauncherXMaxAngle = 10, LauncherYMaxAngle = 70;

    engine::Ref<engine::GameObject> MinigunPrefab;   // a RangedWeapon template
    engine::Ref<engine::GameObject> LauncherPrefab;  // a RangeWeaponProjectile template
    std::vector<engine::Ref<engine::Transform>> launcherPoints;
    int currentLauncherPointIndex = 0;
    engine::Ref<RangedWeapon> minigunInstance;
    engine::Ref<RangeWeaponProjectile> launcherInstance;
    engine::Ref<DrivableHelicopter> currentHelicopter;
    engine::Ref<HelicopterController> helicopterController;
    engine::Ref<VehicleStatus> vehStatus;
    engine::Ref<engine::Image> shootIndicator;
    engine::Ref<engine::AudioSource> audioSource;

    void Awake() override;
    void Init(DrivableVehicle& vehicle, HitEntity* driver) override;
    void DeInit() override;
    void FixedUpdate() override;
    void SetShootIndicator();
    void Shooting();
    // The camera's shot, kept off the helicopter's back half, from the weapon.
    void ShootFromWeapon(RangedWeapon& weapon, float xMaxAngle, float yMaxAngle);
    // The shot direction in the helicopter's frame: x and y clamped, never backwards.
    static engine::Vector3 LimitShotDirection(const engine::Vector3& localDirection, float xMax, float yMax);

private:
    void Mount(RangedWeapon& weapon, engine::Transform& point, HitEntity* driver);
    void OnLauncherAttack();
};
