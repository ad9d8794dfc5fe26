/*
 * Builds a rocket, a shell and their shared blast as templates, launches pooled copies and checks
 * their flight and what a collision does. SetUp makes fresh templates before each test, so a test
 * that changes a template does it before drawing from the pool. The rocket is driven by letting
 * simulated time run in small steps, while the shell gets its collisions handed to it directly.
 * Results are read from the projectile's state and from the health of the bodies around it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/weapons/WeaponsFixture.h"
#include "weapons/Explosion.h"
#include "weapons/Projectile.h"

using namespace weapons_testing;
using engine::GameObject;
using engine::Vector3;

namespace {

class ProjectileTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        GameObject* blast = engine::Templates::Create("TestRocketBlast");
        auto* e = blast->AddComponent<Explosion>();
        e->ExplosionRange = 3;
        GameObject* rocket = engine::Templates::Create("TestHomingRocket");
        rocket->AddComponent<engine::SphereCollider>(0.2f);
        auto* body = rocket->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        homingTemplate = rocket->AddComponent<HomingProjectile>();
        // An offset from the launch point, not a world position: launched from (0, 1, 0), the
        // rocket first makes for (0, 3, 3).
        homingTemplate->FirstPoint = {0, 2, 3};
        homingTemplate->Speed = 10;
        homingTemplate->ExplosionPrefab = engine::Ref<GameObject>(blast);
        GameObject* shell = engine::Templates::Create("TestShell");
        shell->AddComponent<engine::SphereCollider>(0.2f);
        shell->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        shellTemplate = shell->AddComponent<BallisticProjectile>();
        shellTemplate->ExplosionPrefab = engine::Ref<GameObject>(blast);
        shellTemplate->ProjectileDamage = 7;
    }
    HomingProjectile* Rocket(Vector3 at) {
        return PoolManager::Instance().GetFromPool(homingTemplate, at, engine::Quaternion::Identity());
    }
    // Fills in the collider alone, which is enough for the shell to find the entity it touched; no
    // physics step takes part.
    static engine::Collision Touch(HitEntity* entity) {
        engine::Collision c;
        c.collider = engine::Ref<engine::Collider>(entity->GetComponent<engine::Collider>());
        return c;
    }
    HomingProjectile* homingTemplate = nullptr;
    BallisticProjectile* shellTemplate = nullptr;
};

TEST_F(ProjectileTest, HomingRocketClimbsToItsFirstPointThenFollowsTheMovingTarget) {
    HitEntity* target = Body("Target", {0, 0, 40}, Faction::Gang);
    HomingProjectile* rocket = Rocket({0, 1, 0});
    rocket->Init(target, nullptr, 50, 0, DamageType::Explosion, 0);
    auto* collider = rocket->GetComponent<engine::SphereCollider>();
    // The collider stays off during the climb and comes on with the switch to the target.
    EXPECT_FALSE(collider->Enabled());
    // 3.6 m to the first point at 10 m/s: on the way after 0.2 s, at the point by 0.4 s.
    Seconds(0.2f, 0.02f);
    EXPECT_TRUE(rocket->homingToFirstPos);
    EXPECT_FALSE(collider->Enabled());
    Seconds(0.2f, 0.02f);
    EXPECT_TRUE(rocket->homingToTarget);
    EXPECT_TRUE(collider->Enabled());
    EXPECT_NEAR(3, rocket->startPosition.y, 0.05f);
    EXPECT_NEAR(3, rocket->startPosition.z, 0.05f);
    // The target steps sideways: the rocket turns towards where it is now.
    target->transform().SetPosition({20, 0, 40});
    Seconds(0.5f, 0.02f);
    // Heading straight from about (0, 3, 3) to the new place would give a forward x near 0.47 and
    // some 2.4 m of sideways travel in 0.5 s, so the limits leave room for a gradual turn.
    EXPECT_GT(rocket->transform().Position().x, 1);
    EXPECT_GT(rocket->transform().Forward().x, 0.3f);
}

TEST_F(ProjectileTest, ASegmentOfNoLengthLeavesNoNaN) {
    // With no offset and a target at the launch point, both legs have length zero, so a direction
    // got by dividing by the length would be 0/0.
    homingTemplate->FirstPoint = {0, 0, 0};
    HomingProjectile* rocket = Rocket({1, 1, 1});
    rocket->Init(Vector3(1, 1, 1), nullptr, 50, 0, DamageType::Explosion, 0);
    Seconds(0.1f, 0.02f);
    const Vector3 p = rocket->transform().Position();
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
    EXPECT_EQ(Vector3(1, 1, 1), p);
}

TEST_F(ProjectileTest, PlayerProjectilesPassThroughThePlayersSide) {
    WeaponController* wc = Player();
    HitEntity* player = wc->GetComponent<HitEntity>();
    HitEntity* ally = Body("Ally", {2, 0, 2}, Faction::Player);
    HitEntity* enemy = Body("Enemy", {-2, 0, 2}, Faction::Gang);
    BallisticProjectile* shell = PoolManager::Instance().GetFromPool(shellTemplate, {0, 1, 1}, engine::Quaternion::Identity());
    // The -1 gives way to the template's ProjectileDamage, which is why the enemy loses 7 below.
    shell->Init(player, 0, -1, DamageType::Explosion, 0);
    shell->OnCollisionEnter(Touch(ally));
    EXPECT_TRUE(shell->gameObject().ActiveSelf());  // flies on
    EXPECT_FLOAT_EQ(ally->Health.Max, ally->Health.Current);
    shell->OnCollisionEnter(Touch(enemy));
    EXPECT_FALSE(shell->gameObject().ActiveSelf());  // exploded, back in the pool
    EXPECT_FLOAT_EQ(enemy->Health.Max - 7, enemy->Health.Current);
    // The owner is cleared on return, so that the next use of the pooled shell does not inherit
    // this shooter.
    EXPECT_FALSE(shell->currentOwner);
}

}  // namespace
