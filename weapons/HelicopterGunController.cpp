/*
 * Fits a helicopter with a minigun and a rocket launcher taken from the object pool, and fires
 * them along the camera's aim. Init mounts both, FixedUpdate polls the buttons while the
 * helicopter flies, and DeInit hands the guns back. A button press runs through Shooting to
 * ShootFromWeapon, which limits the direction in the helicopter's frame before calling Attack. The
 * launcher's attack event then moves the launch point index on, so the next rocket leaves from the
 * following point.
 */
#include "weapons/HelicopterGunController.h"

#include <algorithm>
#include <cmath>

#include "controls/Controls.h"
#include "controls/HelicopterControlPanel.h"
#include "framework/PoolManager.h"
#include "vehicles/HelicopterController.h"
#include "vehicles/VehicleKinds.h"
#include "vehicles/VehicleStatus.h"
#include "weapons/TargetManager.h"

using namespace engine;

void HelicopterGunController::Awake() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
}

// The gun takes the mount point's pose and fires from it. The attack handler set here plays the
// sound alone, so the launcher's own handler has to be assigned after this call or it would be
// overwritten.
void HelicopterGunController::Mount(RangedWeapon& weapon, Transform& point, HitEntity* driver) {
    weapon.transform().SetParent(&point, false);
    weapon.transform().SetLocalPosition(Vector3::Zero());
    weapon.transform().SetLocalRotation(Quaternion::Identity());
    weapon.Muzzle = &point;
    weapon.Init();
    weapon.SetWeaponOwner(driver);
    weapon.scatterCalculateFromMuzzle = true;
    Ref<AudioSource> sound = audioSource;
    weapon.PerformAttackEvent = [sound](Weapon& w) { w.PlayAttackSound(sound.Get()); };
    weapon.InflictDamageEvent = [](Weapon& w, HitEntity* owner, HitEntity* victim, const Vector3& hitPos, const Vector3& hitVector,
                                   float defenceReduction) {
        if (victim) victim->OnHit(DamageType::Bullet, owner, w.Damage, hitPos, hitVector, defenceReduction);
    };
}

void HelicopterGunController::Init(DrivableVehicle& vehicle, HitEntity* driver) {
    currentHelicopter = dynamic_cast<DrivableHelicopter*>(&vehicle);
    if (!currentHelicopter) return;
    launcherPoints = currentHelicopter->RocketsPoints;
    currentLauncherPointIndex = 0;
    helicopterController = dynamic_cast<HelicopterController*>(vehicle.controller.Get());
    vehStatus = vehicle.GetVehicleStatus();
    if (!PoolManager::IsInitialized()) return;
    PoolManager& pool = PoolManager::Instance();
    if (MinigunPrefab && currentHelicopter->MinigunPoint)
        if (auto* gun = pool.GetFromPool<RangedWeapon>(MinigunPrefab.Get())) {
            minigunInstance = gun;
            Mount(*gun, *currentHelicopter->MinigunPoint, driver);
        }
    // Without a launch point there is nowhere to mount the launcher: no rockets then.
    if (LauncherPrefab && !launcherPoints.empty() && launcherPoints[0])
        if (auto* launcher = pool.GetFromPool<RangeWeaponProjectile>(LauncherPrefab.Get())) {
            launcherInstance = launcher;
            launcher->BaseRigidbody = vehicle.MainRigidbody();
            Mount(*launcher, *launcherPoints[0], driver);
            // The handler is stored in the pooled launcher, so it checks a handle to the
            // controller instead of capturing this, which could dangle.
            Ref<HelicopterGunController> self(this);
            Ref<AudioSource> sound = audioSource;
            launcher->PerformAttackEvent = [self, sound](Weapon& w) {
                if (self) self->OnLauncherAttack();
                w.PlayAttackSound(sound.Get());
            };
            launcher->RechargeStartedEvent = [sound](Weapon& w) {
                if (auto* r = dynamic_cast<RangedWeapon*>(&w)) Weapon::PlaySound(sound.Get(), r->RechargeSound);
            };
        }
}

// With three points the index runs 0, 1, 2 and back to 0. It moves per attack event and not per
// button poll, so holding the button does not by itself skip points.
void HelicopterGunController::OnLauncherAttack() {
    ++currentLauncherPointIndex;
    if (currentLauncherPointIndex >= static_cast<int>(launcherPoints.size())) currentLauncherPointIndex = 0;
}

void HelicopterGunController::DeInit() {
    const bool pool = PoolManager::IsInitialized();
    if (RangedWeapon* gun = minigunInstance.Get()) {
        gun->DeInit();
        if (pool) (void)PoolManager::Instance().ReturnToPool(&gun->gameObject());
    }
    if (RangeWeaponProjectile* launcher = launcherInstance.Get()) {
        // Cleared before the launcher goes back, so that a later user of the pooled object does
        // not play its recharge sound through this helicopter's source.
        launcher->RechargeStartedEvent = nullptr;
        launcher->DeInit();
        if (pool) (void)PoolManager::Instance().ReturnToPool(&launcher->gameObject());
    }
    minigunInstance = nullptr;
    launcherInstance = nullptr;
    shootIndicator = nullptr;
    currentHelicopter = nullptr;
    helicopterController = nullptr;
}

void HelicopterGunController::FixedUpdate() {
    if (!helicopterController || !helicopterController->IsInitialized || helicopterController->isGrounded) return;
    SetShootIndicator();
    Shooting();
}

void HelicopterGunController::SetShootIndicator() {
    // Looked up again on each step until the panel exists, since it may appear after Init.
    if (!shootIndicator && HelicopterControlPanel::IsInitialized()) shootIndicator = HelicopterControlPanel::Instance().ReloadIndicator;
    // A recharge status of 0.25 gives a fill of 0.75.
    if (shootIndicator && launcherInstance) shootIndicator->SetFillAmount(1 - launcherInstance->GetRechargeStatus());
}

void HelicopterGunController::Shooting() {
    if (Controls::GetButton(MinigunShootStateName) && minigunInstance) ShootFromWeapon(*minigunInstance, MinigunXMaxAngle, MinigunYMaxAngle);
    if (Controls::GetButton(LauncherShootStateName) && launcherInstance && !launcherPoints.empty()) {
        const size_t i = static_cast<size_t>(currentLauncherPointIndex) % launcherPoints.size();
        // The muzzle is set before the attack, because the attack event advances the index. A null
        // point keeps the previous muzzle.
        if (launcherPoints[i]) launcherInstance->Muzzle = launcherPoints[i];
        ShootFromWeapon(*launcherInstance, LauncherXMaxAngle, LauncherYMaxAngle);
    }
}

// A local direction (0.8, 0, -0.6) with limits 45 and 70 becomes (0.8, 0, 0.6): mirrored to the
// front half, its length unchanged.
Vector3 HelicopterGunController::LimitShotDirection(const Vector3& d, float xMax, float yMax) {
    // The limits bound the components of a unit vector: only the backwards rule turns a shot.
    return {std::clamp(d.x, -xMax, xMax), std::clamp(d.y, -yMax, yMax), std::abs(d.z)};
}

void HelicopterGunController::ShootFromWeapon(RangedWeapon& weapon, float xMaxAngle, float yMaxAngle) {
    if (!currentHelicopter) return;
    HitEntity* owner = currentHelicopter->CurrentDriver.Get();
    // Straight ahead is the fallback when no TargetManager is there to aim from the camera.
    Vector3 direction = currentHelicopter->transform().Forward();
    if (TargetManager* targets = TargetManager::Instance())
        targets->ShootFromCamera(weapon.WeaponOwner.Get(), weapon.GetScatterVector(), direction, weapon.AttackDistance, &weapon, false);
    const Transform& t = currentHelicopter->transform();
    direction = t.TransformDirection(LimitShotDirection(t.InverseTransformDirection(direction), xMaxAngle, yMaxAngle));
    weapon.Attack(owner, direction);
}
