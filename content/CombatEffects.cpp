/*
 * Defines the launcher, its shell, the acid grenade and the acid pool as templates, and builds the
 * shared hit and underwater effects in the scene. The templates form two chains: the launcher
 * refers to the shell, the grenade to the pool, and both shell and grenade to the blast. Each link
 * is a lookup by name inside a builder, so the thing referred to is registered first. The scene
 * effects are separate and need none of these templates.
 */
#include "content/CombatEffects.h"

#include "content/Templates.h"
#include "content/WeaponsSetup.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "character/BloodHitEffect.h"
#include "weapons/EffectArea.h"
#include "weapons/Projectile.h"
#include "weapons/RangedWeaponVariants.h"
#include "camera/ScreenEffects.h"
#include "character/SparksHitEffect.h"

namespace content {
using engine::GameObject;

namespace {
// Looked up whenever a builder asks, not stored, so the blast template has to be registered before
// those builders run.
GameObject* Blast() { return engine::Templates::Get(kBlastTemplate); }

// A burst of short-lived particles of one colour, emitted only on hits.
void AddBurst(BaseHitEffect& effect, const engine::Color& color) {
    // The particle system lives on a child, and the effect keeps a reference to it in m_Particles.
    GameObject* go = GameObject::Create("Particles", &effect.transform());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // Neither starts by itself nor repeats; otherwise a burst would show at the scene's origin of
    // the effect without a hit.
    ps->SetPlayOnAwake(false);
    ps->SetLoop(false);
    ps->SetStartLifetime(0.4f);
    ps->SetStartSize(0.08f);
    ps->SetStartColor(color);
    effect.m_Particles.emplace_back(ps);
    // Twelve particles for each emission, each living 0.4 and so gone quickly.
    effect.countEmit = 12;
}
}  // namespace

// Keep the order of registration: the shell before the launcher and the pool before the grenade,
// since the later builder looks the earlier template up.
void RegisterCombatEffectTemplates() {
    RegisterGuardedTemplate(kLauncherShellTemplate, [](GameObject& root) {
        root.AddComponent<engine::SphereCollider>(0.15f);
        auto* body = root.AddComponent<engine::Rigidbody>();
        body->SetMass(1);
        // Without gravity the physics body does not pull the shell down; its path is left to the
        // projectile code and the rates set on the gun.
        body->SetUseGravity(false);
        auto* shell = root.AddComponent<BallisticProjectile>();
        shell->ExplosionPrefab = engine::Ref<GameObject>(Blast());
        shell->ExplosionRange = 5;
        // The blast and the direct hit carry separate damage, 100 and 20, so tuning one leaves the
        // other unchanged.
        shell->ExplosionDamage = 100;
        shell->ProjectileDamage = 20;
    });
    RegisterGuardedTemplate(kRocketLauncherTemplate, [](GameObject& root) {
        auto* gun = root.AddComponent<RangeWeaponProjectile>();
        gun->Name = kRocketLauncherTemplate;
        gun->Type = WeaponTypes::Heavy;
        gun->RangedWeaponType = RangedWeaponType::RocketLauncher;
        gun->WeaponNameInList = WeaponNameList::RPG;
        gun->AmmoType = AmmoTypes::Rocket;
        gun->WeaponDamageType = DamageType::Explosion;
        gun->Damage = 20;
        gun->AttackDelay = 1.5f;
        gun->AttackDistance = 200;
        gun->RechargeDelay = 2.5f;
        // One rocket fills the cartridge, so a single shot empties it.
        gun->AmmoCartridgeCapacity = 1;
        gun->FireKickPower = 6;
        gun->ProjectileSpeedRate = 40;
        gun->CurveRate = 0.02f;
        gun->Projectile = engine::Ref<GameObject>(engine::Templates::Get(kLauncherShellTemplate));
        GameObject* muzzle = GameObject::CreateAsset(RangedWeapon::MuzzleName);
        // Passing false keeps the local values instead of the world pose, so the offset set next
        // is measured from the gun's root.
        muzzle->transform().SetParent(&root.transform(), false);
        muzzle->transform().SetLocalPosition({0, 0.1f, 0.8f});
        gun->Muzzle = engine::Ref<engine::Transform>(&muzzle->transform());
    });
    RegisterGuardedTemplate(kAcidPoolTemplate, [](GameObject& root) {
        root.AddComponent<engine::SphereCollider>(1.0f);
        root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);  // meets bodiless colliders too
        auto* area = root.AddComponent<DamageOverTimeArea>();
        area->EffectDuration = 5;
        // Limits the damage to characters; vehicles and loose props on other layers are not
        // affected.
        area->AffectedLayers = engine::LayerMask::GetMask({"Character"});
        // The radius starts at 1, matching the collider above, and grows by 1 a second. It reaches
        // 3 after two seconds and keeps that size for the other three of its five.
        area->MinRadius = 1;
        area->MaxRadius = 3;
        area->GrowPerSecond = 1;
        area->DamagePerTic = 15;
        area->DamageType = DamageType::Energy;
    });
    RegisterGuardedTemplate(kAcidGrenadeTemplate, [](GameObject& root) {
        root.AddComponent<engine::SphereCollider>(0.12f);
        root.AddComponent<engine::Rigidbody>()->SetMass(1);
        auto* grenade = root.AddComponent<EffectAreaProjectile>();
        grenade->ExplosionPrefab = engine::Ref<GameObject>(Blast());
        // The grenade's own blast is small, 2 in range and 20 in damage against the shell's 5 and
        // 100; the pool it leaves does the lasting harm.
        grenade->ExplosionRange = 2;
        grenade->ExplosionDamage = 20;
        grenade->AreaEffectPrefab = engine::Ref<GameObject>(engine::Templates::Get(kAcidPoolTemplate));
        grenade->ReturnToPoolDelay = 1;
    });
}

// Adds new objects on every call, unlike the template registration, so call it once for a scene.
void BuildCombatEffects(GameObject& parent) {
    AddBurst(*GameObject::Create("BloodHitEffect", &parent.transform())->AddComponent<BloodHitEffect>(), {0.6f, 0, 0, 1});
    AddBurst(*GameObject::Create("SparksHitEffect", &parent.transform())->AddComponent<SparksHitEffect>(), {1, 0.8f, 0.3f, 1});
    GameObject::Create("UnderwaterEffect", &parent.transform())->AddComponent<UnderwaterEffect>();
}

}  // namespace content
