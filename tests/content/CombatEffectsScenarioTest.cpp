// The game scene's launcher, acid grenade and hit bursts: a police launcher's shell flies to a
// gang member and its blast hurts him; an acid grenade landing at a second one leaves a pool that
// keeps hurting him, credited to the thrower.
#include <gtest/gtest.h>

#include "character/HitEntity.h"
#include "content/CombatEffects.h"
#include "content/GameScene.h"
#include "content/Templates.h"
#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "framework/PoolManager.h"
#include "tests/support/ProcessState.h"
#include "tests/content/GameSceneFixture.h"
#include "character/BloodHitEffect.h"
#include "weapons/EffectArea.h"
#include "weapons/RangedWeaponVariants.h"
#include "camera/ScreenEffects.h"
#include "character/SparksHitEffect.h"

namespace {
using engine::GameObject;
using engine::Vector3;

// Stages two attacks by a police character in the running game scene, at a spot away from the city
// so nothing else is hit. The first fires a real launcher and lets the shell fly to its target.
// The second takes a grenade from the pool and triggers its landing by hand, then waits for the
// pool it leaves to do harm. Damage is read from the victims' health.
class CombatEffectsScenarioTest : public testing_support::GameSceneScenario {
protected:
    // Kinematic and without gravity, the character stays where it is put, even in mid-air. The
    // capsule's centre is one unit up, so its two units of height start at the given position.
    // Health is set after Initialization and is high, to leave room for several hits.
    HitEntity* Npc(const char* name, Vector3 at, Faction faction) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer("Character"));
        go->transform().SetPosition(at);
        go->AddComponent<engine::CapsuleCollider>(0.4f, 2.0f, 1, Vector3(0, 1, 0));
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetIsKinematic(true);
        auto* e = go->AddComponent<HitEntity>();
        e->Faction = faction;
        e->Initialization(true, true);
        e->Health.Max = e->Health.Current = 1000;
        return e;
    }
};

TEST_F(CombatEffectsScenarioTest, TheLauncherAndTheAcidGrenadeHurtTheirTargets) {
    EXPECT_NE(BloodHitEffect::Instance(), nullptr);
    EXPECT_NE(SparksHitEffect::Instance(), nullptr);
    EXPECT_NE(UnderwaterEffect::Instance(), nullptr);
    const Vector3 base(300, 50, 300);  // clear of the city
    HitEntity* cop = Npc("Cop", base, Faction::Police);
    HitEntity* gangster = Npc("Gangster", base + Vector3(0, 0, 20), Faction::Gang);
    GameObject* launcher = content::Spawn(content::kRocketLauncherTemplate, base + Vector3(0, 1, 0));
    ASSERT_NE(launcher, nullptr);
    // Keeps its world position while becoming the cop's child.
    launcher->transform().SetParent(&cop->transform(), true);
    auto* gun = launcher->GetComponent<RangeWeaponProjectile>();
    gun->Init();
    gun->ammoInCartridgeCount = 1;
    // The gangster stands 20 units along +z, straight down this direction.
    gun->Attack(cop, Vector3(0, 0, 1));
    Seconds(1.5f);
    EXPECT_LT(gangster->Health.Current, gangster->Health.Max);

    HitEntity* other = Npc("Other", base + Vector3(20, 0, 0), Faction::Gang);
    auto* grenade = PoolManager::Instance().GetFromPool<EffectAreaProjectile>(
        engine::Templates::Get(content::kAcidGrenadeTemplate), base + Vector3(20, 0.2f, 0.5f), engine::Quaternion::Identity());
    ASSERT_NE(grenade, nullptr);
    grenade->Init(cop, -1, -1, DamageType::Energy, 0);
    // An empty collision stands for the landing, so no flight has to be simulated.
    grenade->OnCollisionEnter(engine::Collision{});
    // Taken after the impact, so the later drop can come from lasting damage and not from the
    // landing itself.
    const float afterImpact = other->Health.Current;
    Seconds(3.0f);
    EXPECT_LT(other->Health.Current, afterImpact);
}

}  // namespace
