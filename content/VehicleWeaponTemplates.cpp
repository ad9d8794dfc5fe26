/*
 * Builds the templates for the guns mounted on vehicles: two that fire directly, a minigun and a
 * laser, and three that launch projectiles. Each builder adds one weapon component to the
 * template's root and fills it through a shared helper. Launchers go through a second helper that
 * calls the first. The helpers write a full set of defaults, so a builder's own values have to be
 * set after the helper call or they are overwritten.
 */
#include "content/CombatEffects.h"
#include "content/HeavyVehicleTemplates.h"
#include "content/Templates.h"
#include "content/WeaponsSetup.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "character/HitEntity.h"
#include "weapons/LaserTracer.h"
#include "weapons/RangedWeapon.h"
#include "weapons/RangedWeaponVariants.h"

namespace content {
using engine::GameObject;

namespace {

std::shared_ptr<engine::AudioClip> Clip(const char* name) { return engine::AudioClip::Load(std::string("Audio/") + name); }

// The mounted guns never run dry: the vehicle's reload is their only pause.
void Endless(RangedWeapon& gun, const char* name, float damage, float delay, float distance, int capacity, float reload) {
    // The name passed in is the gun's own template name.
    gun.Name = name;
    gun.Type = WeaponTypes::Heavy;
    gun.IsFiniteAmmo = false;
    gun.Damage = damage;
    gun.AttackDelay = delay;
    gun.AttackDistance = distance;
    gun.AmmoCartridgeCapacity = capacity;
    gun.RechargeDelay = reload;
    gun.SoundAttack = Clip("Shot");
    gun.RechargeSound = Clip("Reload");
    gun.SoundHit = Clip("Hit");
}

// Every launcher starts with damage 30 and a cartridge of one round, so a reload follows each shot
// and the 1.5 reload, longer than the 0.6 attack delay, sets the pace.
void Launcher(RangeWeaponProjectile& gun, const char* name, const char* projectile, float speed) {
    Endless(gun, name, 30, 0.6f, 250, 1, 1.5f);
    gun.RangedWeaponType = RangedWeaponType::RocketLauncher;
    gun.WeaponDamageType = DamageType::Explosion;
    gun.ProjectileSpeedRate = speed;
    gun.Projectile = engine::Ref<GameObject>(engine::Templates::Get(projectile));
}

}  // namespace

void RegisterVehicleWeaponTemplates() {
    RegisterGuardedTemplate(kVehicleMinigunTemplate, [](GameObject& root) {
        auto* gun = root.AddComponent<RangedWeapon>();
        // A full cartridge of 100 rounds at 0.08 apart lasts about 8 before the reload of 2.
        Endless(*gun, kVehicleMinigunTemplate, 12, 0.08f, 200, 100, 2);
        gun->RangedWeaponType = RangedWeaponType::AssaultRifle;
        gun->ScatterAngle = 1.5f;
        // Pointing at its own root only makes the reference non-null, which switches on the shared
        // tracer.
        gun->Tracer = engine::Ref<GameObject>(&root);
    });
    RegisterGuardedTemplate(kVehicleRocketsTemplate, [](GameObject& root) {
        Launcher(*root.AddComponent<RangeWeaponProjectile>(), kVehicleRocketsTemplate, kLauncherShellTemplate, 60);
    });
    RegisterGuardedTemplate(kTankCannonTemplate, [](GameObject& root) {
        auto* gun = root.AddComponent<RangeWeaponProjectile>();
        Launcher(*gun, kTankCannonTemplate, kLauncherShellTemplate, 80);
        gun->Damage = 60;
        gun->RechargeDelay = 2.5f;
    });
    RegisterGuardedTemplate(kMechLaserTemplate, [](GameObject& root) {
        auto* gun = root.AddComponent<RangedWeapon>();
        Endless(*gun, kMechLaserTemplate, 15, 0.25f, 150, 30, 1.5f);
        gun->RangedWeaponType = RangedWeaponType::Lasergun;
        gun->ShotSfx = ShotSFXType::Laser;
        // Replaces the "Shot" clip that Endless has just set.
        gun->SoundAttack = Clip("LaserShot");
        // The beam is this gun's trace, so Tracer stays unset.
        auto* tracer = root.AddComponent<LaserTracer>();
        tracer->LaserPrefab = engine::Ref<GameObject>(engine::Templates::Get(kLaserBeamTemplate));
    });
    RegisterGuardedTemplate(kMechLauncherTemplate, [](GameObject& root) {
        Launcher(*root.AddComponent<RangeWeaponProjectile>(), kMechLauncherTemplate, kRocketTemplate, 25);
        // Overrides the launcher's default reload of 1.5, halving the rate of fire.
        root.GetComponent<RangeWeaponProjectile>()->RechargeDelay = 3;
    });
}

}  // namespace content
