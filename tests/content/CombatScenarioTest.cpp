// The combat templates in the game scene: a homing rocket from the player flies to an enemy and
// its blast hurts it; the player swings the bat at it.
#include <gtest/gtest.h>

#include "character/HitEntity.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "content/WeaponsSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/PoolManager.h"
#include "tests/support/ProcessState.h"
#include "tests/content/GameSceneFixture.h"
#include "weapons/Explosion.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/Projectile.h"
#include "weapons/WeaponController.h"

namespace {
using engine::GameObject;
using engine::Vector3;

// Checks the combat templates within the loaded game scene. The rocket test takes a homing
// projectile from the pool, gives it a target and an owner and runs time until it should have hit,
// then looks at the effect counter, the enemy's health and the rocket itself. The bat test reads
// the template directly and runs no time.
class CombatScenarioTest : public testing_support::GameSceneScenario {
protected:
    // A body that moves freely but without gravity, so it neither falls nor needs ground. Health
    // stays as Initialization leaves it.
    HitEntity* Enemy(Vector3 at) {
        GameObject* go = GameObject::Create("Enemy");
        go->SetLayer(engine::LayerMask::NameToLayer("Character"));
        go->transform().SetPosition(at);
        go->AddComponent<engine::CapsuleCollider>(0.4f, 2.0f, 1, Vector3(0, 1, 0));
        auto* rb = go->AddComponent<engine::Rigidbody>();  // characters are bodies
        rb->SetUseGravity(false);
        rb->SetMass(70);
        auto* e = go->AddComponent<HitEntity>();
        e->Faction = Faction::Gang;
        e->Initialization(true, true);
        return e;
    }
};

TEST_F(CombatScenarioTest, APlayersHomingRocketReachesTheEnemyAndItsBlastHurtsIt) {
    GameObject* body = GameObject::Find(content::kPlayerTemplate);
    ASSERT_NE(body, nullptr);
    HitEntity* player = body->GetComponent<HitEntity>();
    const Vector3 from = body->transform().Position() + Vector3(0, 1.5f, 1);
    // Undoes the launch height: the enemy stands level with the player, 15 units ahead of the
    // rocket and 16 ahead of the player.
    HitEntity* enemy = Enemy(from + Vector3(0, -1.5f, 15));
    auto* rocket = PoolManager::Instance().GetFromPool<HomingProjectile>(engine::Templates::Get(content::kRocketTemplate), from,
                                                                          engine::Quaternion::Identity());
    ASSERT_NE(rocket, nullptr);
    rocket->Init(enemy, player, -1, 10, DamageType::Explosion, 0);
    // The effect object may not exist before the first blast, so -1 stands in for its count; it is
    // looked up again and asserted after the flight.
    const int before = ExplosionSFX::Instance() ? ExplosionSFX::Instance()->Emitted : -1;
    Seconds(2.0f);
    ASSERT_NE(ExplosionSFX::Instance(), nullptr);
    EXPECT_GT(ExplosionSFX::Instance()->Emitted, before);
    EXPECT_LT(enemy->Health.Current, enemy->Health.Max);
    // A spent rocket is switched off and not destroyed, which is why its pointer can still be used
    // here.
    EXPECT_FALSE(rocket->gameObject().ActiveSelf());
}

TEST_F(CombatScenarioTest, TheBatTemplateSwingsWithItsTrigger) {
    GameObject* bat = engine::Templates::Get(content::kBatTemplate);
    ASSERT_NE(bat, nullptr);
    auto* melee = bat->GetComponent<MeleeWeapon>();
    ASSERT_NE(melee, nullptr);
    ASSERT_EQ(1u, melee->MeleeAnimations.size());
    // Resolves the reference, so a trigger that was never linked shows up as null.
    EXPECT_NE(nullptr, melee->MeleeAnimations[0].DamageTrigger.Get());
}

}  // namespace
