/*
 * Lets a driven tank aim and fire a pooled projectile launcher. Init borrows the launcher, hangs
 * it on the gun's muzzle and wires its events; DeInit gives it back and drops the links. In
 * between, and only with the engine on, FixedUpdate turns the turret and gun towards the camera's
 * aim point, while Update refreshes the reload indicator and fires. A shot comes back through
 * PerformAttackEvent to OnAttack, which adds sound, effects, recoil and the recharge.
 */
#include "weapons/TankGunController.h"

#include <algorithm>
#include <cmath>

#include "controls/Controls.h"
#include "controls/TankControlPanel.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "framework/PoolManager.h"
#include "framework/SoundManager.h"
#include "vehicles/TankController.h"
#include "vehicles/VehicleKinds.h"
#include "weapons/TargetManager.h"
#include "weapons/WeaponManager.h"

using namespace engine;

void TankGunController::Awake() {
    if (!AudioSource) AudioSource = GetComponent<engine::AudioSource>();
}

void TankGunController::Init(DrivableVehicle& vehicle, HitEntity* driver) {
    currentTank = dynamic_cast<DrivableTank*>(&vehicle);
    currTankController = dynamic_cast<TankController*>(vehicle.controller.Get());
    if (!currentTank) return;
    Tower = currentTank->Tower;
    MainGun = currentTank->MainGun;
    MainGunOut = currentTank->MainGunOut;
    // towerYaw is the turret's whole heading, which MoveBarrel writes out as an absolute angle, so
    // the field and the transform have to start from zero together.
    towerYaw = 0;
    if (Tower) Tower->SetLocalRotation(Quaternion::Identity());
    if (!LauncherPrefab || !MainGunOut || !PoolManager::IsInitialized()) return;
    auto* weapon = PoolManager::Instance().GetFromPool<RangeWeaponProjectile>(LauncherPrefab.Get());
    if (!weapon) return;
    tankWeapon = weapon;
    weapon->transform().SetParent(MainGunOut.Get(), false);
    weapon->transform().SetLocalPosition(Vector3::Zero());
    weapon->transform().SetLocalRotation(Quaternion::Identity());
    weapon->Muzzle = MainGunOut;
    weapon->BaseRigidbody = vehicle.MainRigidbody();
    weapon->Init();
    weapon->SetWeaponOwner(driver);
    // The event holds a Ref, not a bare this, so a call after the controller is destroyed does
    // nothing.
    Ref<TankGunController> self(this);
    weapon->PerformAttackEvent = [self](Weapon& w) {
        if (self)
            if (auto* r = dynamic_cast<RangeWeaponProjectile*>(&w)) self->OnAttack(*r);
    };
    Ref<engine::AudioSource> sound = AudioSource;
    weapon->RechargeStartedEvent = [sound](Weapon& w) {
        if (auto* r = dynamic_cast<RangedWeapon*>(&w)) Weapon::PlaySound(sound.Get(), r->RechargeSound);
    };
    weapon->InflictDamageEvent = [](Weapon& w, HitEntity* owner, HitEntity* victim, const Vector3& hitPos, const Vector3& hitVector,
                                    float defenceReduction) {
        if (victim) victim->OnHit(w.WeaponDamageType, owner, w.Damage, hitPos, hitVector, defenceReduction);
    };
}

void TankGunController::DeInit() {
    if (RangeWeaponProjectile* weapon = tankWeapon.Get()) {
        weapon->RechargeStartedEvent = nullptr;
        weapon->DeInit();
        if (PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&weapon->gameObject());
    }
    tankWeapon = nullptr;
    // The barrel is left raised.
    if (MainGun) MainGun->SetLocalEulerAngles({-MaxElevationLimit, 0, 0});
    shootIndicator = nullptr;
    currTankController = nullptr;
    currentTank = nullptr;
}

bool TankGunController::EngineOn() const { return currTankController && currTankController->IsInitialized && currTankController->EngineEnabled(); }

void TankGunController::FixedUpdate() {
    if (!EngineOn() || !tankWeapon) return;
    TargetManager* targets = TargetManager::Instance();
    if (!targets) return;
    const CastResult shot = targets->ShootFromCamera(tankWeapon->WeaponOwner.Get(), tankWeapon->GetScatterVector(), tankWeapon.Get());
    // The camera looks over the hull: a ray that meets the tank itself aims the turret at the
    // point far ahead along it, not back at the hull.
    const bool ownHull = shot.TargetObject && currentTank && shot.TargetObject->transform().IsChildOf(currentTank->transform());
    MoveBarrel(ownHull ? targets->GetCameraScreenPointToRay().GetPoint(tankWeapon->AttackDistance) : shot.HitPosition);
}

void TankGunController::MoveBarrel(const Vector3& target) {
    if (!Tower) return;
    const float dt = Time::DeltaTime();
    const Vector3 p = Tower->InverseTransformPoint(target);
    const float length = p.Magnitude();
    if (length <= 0) return;
    // The turret turns at most at its top rate, faster the further the target is off its axis.
    const float a = p.x / length;
    inputSteer = a;
    // The sideways share of the target's direction, between -1 and 1, scales the rate: 30 degrees
    // to the side at the turret's height gives 0.5. With MaximumAngularVelocity 1 and a 0.02 s
    // step that adds about 0.57 degrees.
    towerYaw += a * MaximumAngularVelocity * Mathf::Rad2Deg * dt;
    if (UseLimitsForRotation)
        towerYaw = std::clamp(towerYaw, -static_cast<float>(MaximumRotaitonLimit), static_cast<float>(MaximumRotaitonLimit));
    Tower->SetLocalEulerAngles({0, towerYaw, 0});
    if (!MainGun) return;
    const Vector3 look = target - MainGun->Position();
    if (look.SqrMagnitude() <= 1e-6f) return;
    // The gun is first swung in world space; the next line then drops the local yaw and roll this
    // brings, so the gun only pitches and the turret alone gives the heading.
    MainGun->SetRotation(Quaternion::Slerp(MainGun->Rotation(), Quaternion::LookRotation(look), dt * static_cast<float>(MainGunSlerpSpeed)));
    MainGun->SetLocalEulerAngles({LimitElevation(MainGun->LocalEulerAngles().x, MinElevationLimit, MaxElevationLimit), 0, 0});
}

// Euler angles are expected as 0 to 360, so a raised gun shows up as a value below 360. With maxUp
// 20, 350 becomes -10 and stays, while 330 becomes -30 and is held at -20. With maxDown 5, 12
// becomes 5. Exactly 0 or 180 passes through.
float TankGunController::LimitElevation(float x, float maxDown, float maxUp) {
    if (x > 0 && x < 180) return std::clamp(x, -maxDown, maxDown);
    if (x > 180 && x < 360) return std::clamp(x - 360, -maxUp, maxUp);
    return x;
}

void TankGunController::Update() {
    if (!EngineOn()) return;
    SetShootIndicator();
    Shooting();
}

void TankGunController::SetShootIndicator() {
    // The panel may come up later than the tank, so the indicator is fetched on first need and
    // kept until DeInit.
    if (!shootIndicator && TankControlPanel::IsInitialized()) shootIndicator = TankControlPanel::Instance().ReloadIndicator;
    // A recharge status of 0.25 fills the indicator to 0.75.
    if (shootIndicator && tankWeapon) shootIndicator->SetFillAmount(1 - std::clamp(tankWeapon->GetRechargeStatus(), 0.0f, 1.0f));
}

void TankGunController::Shooting() {
    // An attack is asked for on each update while the button is held; PrepareAttack inside it
    // decides whether a shot leaves. The direction is the barrel's, not the camera's, so firing
    // before the gun has caught up can miss the aim point.
    if (!tankWeapon || !Controls::GetButton(ShootStateName)) return;
    const Transform& out = MainGunOut ? *MainGunOut : tankWeapon->transform();
    tankWeapon->Attack(tankWeapon->WeaponOwner.Get(), out.Forward());
}

void TankGunController::OnAttack(RangeWeaponProjectile& weapon) {
    if (weapon.SoundAttack)
        if (PointSoundManager* sounds = PointSoundManager::Instance()) sounds->PlaySoundAtPoint(weapon.transform().Position(), weapon.SoundAttack, 1);
    if (WeaponManager* weapons = WeaponManager::Instance()) weapons->StartShootSFX(&weapon.transform(), weapon.ShotSfx);
    // The recoil: the turret sits on the hull, which takes the push.
    if (currentTank && Tower)
        if (Rigidbody* rb = currentTank->MainRigidbody()) rb->AddForce(-Tower->Forward() * static_cast<float>(FirekickForce), ForceMode::Impulse);
    // Each shot starts the recharge, unless one is already running.
    if (!weapon.IsRecharging) weapon.RechargeCall();
}
