#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "vehicles/VehicleGunMount.h"
#include "weapons/RangedWeaponVariants.h"

class DrivableTank;
class TankController;

// The tank's pooled turret: turns the turret towards the point under the crosshair, raises and
// lowers the barrel within its limits, and fires the cannon on "Fire" with a recoil push. While
// the tank's engine is off (deep water) it neither follows the camera nor fires.
class TankGunController : public VehicleGunController {
public:
    static constexpr const char* ShootStateName = "Fire";

    engine::Ref<engine::Transform> Tower, MainGun, MainGunOut;  // copied from the tank at Init
    engine::Ref<engine::GameObject> LauncherPrefab;              // a RangeWeaponProjectile template
    engine::Ref<engine::AudioSource> AudioSource;
    int FirekickForce = 500;
    int RotationTorque = 100;
    int MainGunSlerpSpeed = 5;
    float MaximumAngularVelocity = 1;  // radians per second of the turret
    int MaximumRotaitonLimit = 160;    // degrees either side of straight ahead
    float MinElevationLimit = 10;      // degrees down
    float MaxElevationLimit = 25;      // degrees up
    bool UseLimitsForRotation = true;

    engine::Ref<RangeWeaponProjectile> tankWeapon;
    float inputSteer = 0;
    float towerYaw = 0;  // degrees from straight ahead
    engine::Ref<engine::Image> shootIndicator;
    engine::Ref<TankController> currTankController;
    engine::Ref<DrivableTank> currentTank;

    void Awake() override;
    void Init(DrivableVehicle& vehicle, HitEntity* driver) override;
    void DeInit() override;
    void FixedUpdate() override;
    void Update() override;
    void SetShootIndicator();
    void Shooting();
    void MoveBarrel(const engine::Vector3& targetWorldPosition);
    // The barrel's local pitch (degrees in [0, 360)) held within the elevation limits.
    static float LimitElevation(float pitch, float maxDown, float maxUp);

private:
    bool EngineOn() const;
    void OnAttack(RangeWeaponProjectile& weapon);
};
