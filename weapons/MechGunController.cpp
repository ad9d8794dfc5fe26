/*
 * Arms a mech with two pooled lasers and a pooled rocket launcher and fires them where the camera
 * aims. Init finds the mech first, since the mounting steps and Driver read from it; DeInit
 * returns the weapons and forgets the mech, which stops Update from shooting. Each frame the
 * buttons are polled, TargetManager turns the camera's aim into a direction, and the weapon
 * attacks. Lasers must also pass the cone test, while the launcher picks between a homing and a
 * straight shot. Its effects and recharge start from its attack event.
 */
#include "weapons/MechGunController.h"

#include <cmath>

#include "controls/Controls.h"
#include "controls/MechControlPanel.h"
#include "engine/math/Mathf.h"
#include "framework/PoolManager.h"
#include "framework/SoundManager.h"
#include "vehicles/VehicleController.h"
#include "vehicles/VehicleKinds.h"
#include "vehicles/VehicleStatus.h"
#include "weapons/Projectile.h"
#include "weapons/TargetManager.h"
#include "weapons/WeaponManager.h"

using namespace engine;

namespace {
void Place(Weapon& weapon, Transform& parent) {
    weapon.transform().SetParent(&parent, false);
    weapon.transform().SetLocalPosition(Vector3::Zero());
    weapon.transform().SetLocalRotation(Quaternion::Identity());
}
void HitWithBullet(Weapon& w, HitEntity* owner, HitEntity* victim, const Vector3& hitPos, const Vector3& hitVector, float defenceReduction) {
    if (victim) victim->OnHit(DamageType::Bullet, owner, w.Damage, hitPos, hitVector, defenceReduction);
}
}  // namespace

void MechGunController::Awake() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
}

HitEntity* MechGunController::Driver() const { return currentMech ? currentMech->CurrentDriver.Get() : nullptr; }

void MechGunController::Init(DrivableVehicle& vehicle, HitEntity* /*driver*/) {
    currentMech = dynamic_cast<DrivableMech*>(&vehicle);
    if (!currentMech) return;
    vehStatus = vehicle.GetVehicleStatus();
    if (MechControlPanel::IsInitialized()) RechargeIndicator = MechControlPanel::Instance().ReloadIndicator;
    InitLauncher();
    InitRangedWeapons();
}

void MechGunController::InitLauncher() {
    Transform* point = currentMech ? currentMech->LauncherPoint1.Get() : nullptr;
    if (!LauncherPrefab || !point || !PoolManager::IsInitialized()) return;
    auto* launcher = PoolManager::Instance().GetFromPool<RangeWeaponProjectile>(LauncherPrefab.Get());
    if (!launcher) return;
    rangeWeaponProjectile = launcher;
    // The launcher hangs on the launch point's parent, when there is one, while its muzzle is
    // still the point itself.
    Place(*launcher, point->Parent() ? *point->Parent() : *point);
    launcher->Muzzle = point;
    launcher->BaseRigidbody = currentMech->MainRigidbody();
    launcher->Init();
    // The owner is the mech's CurrentDriver at this moment, so that has to be set before Init
    // runs; attacks read it afresh.
    launcher->SetWeaponOwner(Driver());
    Ref<MechGunController> self(this);
    launcher->PerformAttackEvent = [self](Weapon& w) {
        if (self)
            if (auto* r = dynamic_cast<RangeWeaponProjectile*>(&w)) self->OnLauncherAttack(*r);
    };
}

void MechGunController::InitRangedWeapons() {
    if (!RangedWeaponPrefab || !currentMech || !PoolManager::IsInitialized()) return;
    Ref<AudioSource> sound = audioSource;
    Transform* points[] = {currentMech->LasergunPoint1.Get(), currentMech->LasergunPoint2.Get()};
    // Slots and points pair up by index. A missing point or an empty answer from the pool skips
    // that laser and leaves the other one to be mounted.
    Ref<RangedWeapon>* slots[] = {&rangedWeapon1, &rangedWeapon2};
    for (int i = 0; i < 2; ++i) {
        if (!points[i]) continue;
        auto* laser = PoolManager::Instance().GetFromPool<RangedWeapon>(RangedWeaponPrefab.Get());
        if (!laser) continue;
        *slots[i] = laser;
        Place(*laser, *points[i]);
        laser->Muzzle = points[i];
        laser->Init();
        laser->SetWeaponOwner(Driver());
        laser->InflictDamageEvent = HitWithBullet;
        laser->scatterCalculateFromMuzzle = true;
        // One sound for the pair.
        if (i == 0) laser->PerformAttackEvent = [sound](Weapon& w) { w.PlayAttackSound(sound.Get()); };
        else laser->PerformAttackEvent = nullptr;
    }
}

void MechGunController::DeInit() {
    // Without a pool the weapons are still shut down and the handles dropped. Clearing the handles
    // keeps a second call from returning the same object twice.
    const bool pool = PoolManager::IsInitialized();
    for (Ref<RangedWeapon>* slot : {&rangedWeapon1, &rangedWeapon2}) {
        if (RangedWeapon* laser = slot->Get()) {
            laser->DeInit();
            if (pool) (void)PoolManager::Instance().ReturnToPool(&laser->gameObject());
        }
        *slot = nullptr;
    }
    if (RangeWeaponProjectile* launcher = rangeWeaponProjectile.Get()) {
        launcher->DeInit();
        if (pool) (void)PoolManager::Instance().ReturnToPool(&launcher->gameObject());
    }
    rangeWeaponProjectile = nullptr;
    RechargeIndicator = nullptr;
    currentMech = nullptr;
}

void MechGunController::Update() {
    if (!currentMech || !currentMech->controller || !currentMech->controller->IsInitialized) return;
    Shooting();
}

void MechGunController::Shooting() {
    if (Controls::GetButton(SecondWeaponShootStateName)) ShootFromRangeWeaponProjectile();
    if (Controls::GetButton(FirstWeaponShootStateName)) ShootFromRangedWeapons();
    // Refreshed last, so that it can show a recharge begun by this frame's shot.
    UpdateRechargeIndicator();
}

void MechGunController::ShootFromRangeWeaponProjectile() {
    RangeWeaponProjectile* launcher = rangeWeaponProjectile.Get();
    TargetManager* targets = TargetManager::Instance();
    if (!launcher || !targets) return;
    // Starting value for the aim: the muzzle's heading, or the body's when the launcher has no
    // muzzle.
    Vector3 direction = launcher->Muzzle ? launcher->Muzzle->Forward() : currentMech->transform().Forward();
    const CastResult shot = targets->ShootFromCamera(Driver(), launcher->GetScatterVector(), direction, launcher->AttackDistance, launcher, false);
    // The projectile template decides the kind of shot: a homing rocket needs what the cast hit, a
    // plain one just the direction.
    if (launcher->Projectile && launcher->Projectile->GetComponent<HomingProjectile>()) HomingMissileLaunch(shot.HitEntity.Get(), shot.HitPosition);
    else launcher->Attack(Driver(), direction);
}

void MechGunController::HomingMissileLaunch(HitEntity* hitEntity, const Vector3& targetPosition) {
    if (!rangeWeaponProjectile) return;
    // A hit entity is passed on as the target itself; with none, the rocket gets the fixed hit
    // point.
    if (hitEntity) rangeWeaponProjectile->HomingAttack(Driver(), hitEntity);
    else rangeWeaponProjectile->HomingAttack(Driver(), targetPosition);
}

void MechGunController::ShootFromRangedWeapons() {
    TargetManager* targets = TargetManager::Instance();
    if (!targets || !currentMech) return;
    for (RangedWeapon* laser : {rangedWeapon1.Get(), rangedWeapon2.Get()}) {
        if (!laser) continue;
        // Reset for each laser, so that the second one does not start from the first one's
        // scattered aim.
        Vector3 direction = currentMech->transform().Forward();
        targets->ShootFromCamera(Driver(), laser->GetScatterVector(), direction, laser->AttackDistance, laser, false);
        if (DirectionPermittedForShooting(direction)) laser->Attack(Driver(), direction);
    }
}

// A cone ahead of the body, on the ground plane: the shot's heading may differ from the body's by
// at most the permitted angle either way.
bool MechGunController::DirectionPermittedForShooting(const Vector3& direction) const {
    if (!LimitedShotDirections) return true;
    if (!currentMech) return false;
    const Vector3 f = currentMech->transform().Forward();
    const Vector3 d = direction.Normalized();
    // Sine and cosine parts of the turn from the body's heading, with height left out. Body (0, 0,
    // 1) and shot (0.5, 0, 0.87) give side -0.5 and ahead 0.87, so about -30 degrees: refused at a
    // limit of 25. A common scale does not matter to atan2, so a steep shot is judged by its
    // heading alone.
    const float side = d.z * f.x - d.x * f.z;
    const float ahead = d.x * f.x + d.z * f.z;
    // Here atan2 would yield 0, which would pass as dead ahead.
    if (side == 0 && ahead == 0) return false;  // straight up or down
    const float angle = std::atan2(side, ahead) * Mathf::Rad2Deg;
    return std::abs(angle) <= static_cast<float>(PermittedAngleForShooting);
}

void MechGunController::UpdateRechargeIndicator() {
    if (RechargeIndicator && rangeWeaponProjectile)
        RechargeIndicator->SetFillAmount(std::clamp(rangeWeaponProjectile->GetRechargeStatus(), 0.0f, 1.0f));
}

void MechGunController::OnLauncherAttack(RangeWeaponProjectile& launcher) {
    if (launcher.SoundAttack)
        if (PointSoundManager* sounds = PointSoundManager::Instance()) sounds->PlaySoundAtPoint(launcher.transform().Position(), launcher.SoundAttack, 1);
    if (WeaponManager* weapons = WeaponManager::Instance()) weapons->StartShootSFX(&launcher.transform(), launcher.ShotSfx);
    // A recharge already running is left alone, not started over.
    if (!launcher.IsRecharging) launcher.RechargeCall();
}
