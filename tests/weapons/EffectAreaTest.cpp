/*
 * Exercises areas that affect whoever stands inside them, the shells that leave them behind and
 * the particle looks that go with them. An area keeps a list of the entities in its trigger,
 * filled on activation by an overlap and kept up by physics as colliders come and go; the damaging
 * kind hits that list once per period. Tests move bodies, run fixed steps and read the hits noted
 * by recorder entities. An area with a duration ends by itself, while a duration of 0 makes it
 * permanent.
 */
#include <gtest/gtest.h>

#include "city/BodyPartDamageReciever.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/weapons/WeaponsFixture.h"
#include "weapons/EffectArea.h"
#include "weapons/Explosion.h"

using namespace weapons_testing;
using engine::GameObject;
using engine::Vector3;

class EffectAreaTest : public WeaponsTest {
protected:
    // Used both as the physics step and as the frame length given to Seconds, so each simulated
    // frame matches one physics step.
    static constexpr float kStep = 0.02f;
    void SetUp() override {
        WeaponsTest::SetUp();
        engine::Time::SetFixedDeltaTime(kStep);
    }
    // An area of kind T, a sphere trigger of the radius on a kinematic body (so it meets bodiless
    // colliders), listing the "Character" layer.
    template <class T>
    T* Area(float radius, float duration, bool active = true) {
        GameObject* go = GameObject::Create("Area");
        // Kept off while it is put together, so the area sees its duration and layers when it is
        // first enabled. With active false the caller can set more fields and then enable it.
        go->SetActive(false);
        go->AddComponent<engine::SphereCollider>(radius);
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        T* area = go->AddComponent<T>();
        area->EffectDuration = duration;
        area->AffectedLayers = engine::LayerMask::GetMask({"Character"});
        if (active) go->SetActive(true);
        return area;
    }
    // The default health of a million outlasts any number of 100-point hits in these tests; pass a
    // small value for someone who should die.
    HitRecorder* Pedestrian(const std::string& name, Vector3 at, float health = 1e6f) {
        auto* p = Body<HitRecorder>(name, at, Faction::Civilian);
        p->Health.Max = p->Health.Current = health;
        return p;
    }
};

TEST_F(EffectAreaTest, TimedDamageAreaHitsWhoStandsInsideEveryPeriodForTheOwner) {
    HitEntity* owner = Body("Thrower", {30, 0, 0}, Faction::Gang);
    HitRecorder* walker = Pedestrian("Walker", {0, 0, 0});
    auto* area = Area<DamageOverTimeArea>(2, 5);
    Seconds(0.5f, kStep);
    area->Activate(owner);
    EXPECT_TRUE(area->IsActive());
    ASSERT_EQ(area->affectedHitEntities.size(), 1u);  // listed by the activation's overlap
    // Longer than the 5 s duration. With one hit a second that allows 4 or 5, depending on whether
    // the tick at the very end still counts.
    Seconds(7, kStep);
    EXPECT_FALSE(area->IsActive());
    EXPECT_GE(walker->hits.size(), 4u);
    EXPECT_LE(walker->hits.size(), 5u);
    for (size_t i = 0; i < walker->hits.size(); ++i) {
        EXPECT_FLOAT_EQ(walker->hits[i], 100);
        EXPECT_EQ(walker->attackers[i], owner);
    }
    // Ending must also empty the list and switch the trigger off, so nobody stays listed in an
    // area that has stopped.
    EXPECT_TRUE(area->affectedHitEntities.empty());
    EXPECT_FALSE(area->TriggerCollider->Enabled());
}

TEST_F(EffectAreaTest, PermanentGrowingAreaFollowsItsObjectAndStopsGrowingAtTheMaximum) {
    auto* area = Area<EffectGrowingArea>(1, 0, false);
    area->MinRadius = 1;
    area->MaxRadius = 3;
    area->GrowPerSecond = 1;
    area->gameObject().SetActive(true);
    EXPECT_TRUE(area->IsActive());
    auto* sphere = area->GetComponent<engine::SphereCollider>();
    EXPECT_TRUE(sphere->IsTrigger());
    EXPECT_FLOAT_EQ(sphere->Radius(), 1);
    Seconds(2.1f, kStep);
    EXPECT_GT(area->currRadius, 3);
    // The radius grows by 0.02 per step until it has passed the maximum, so it may end above 3 but
    // by no more than one step.
    EXPECT_LE(area->currRadius, 3 + kStep + 1e-4f);
    const float reached = area->currRadius;
    Seconds(2, kStep);
    EXPECT_FLOAT_EQ(area->currRadius, reached);
    EXPECT_FLOAT_EQ(sphere->Radius(), reached);
    area->gameObject().SetActive(false);
    EXPECT_FALSE(area->IsActive());
    area->gameObject().SetActive(true);
    EXPECT_TRUE(area->IsActive());
    EXPECT_FLOAT_EQ(area->currRadius, 1);  // a new activation starts again from the default radius
}

TEST_F(EffectAreaTest, WhoWalksOutIsNoLongerHitAndTheDeadLeaveTheListAtOnce) {
    HitRecorder* leaver = Pedestrian("Leaver", {0, 0, 0});
    HitRecorder* weak = Pedestrian("Weak", {0.5f, 0, 0}, 150);
    auto* area = Area<DamageOverTimeArea>(2, 60);
    // No owner is given; the area must do its damage without one.
    area->Activate(nullptr);
    Seconds(1.01f, kStep);
    ASSERT_EQ(leaver->hits.size(), 1u);
    ASSERT_EQ(weak->hits.size(), 1u);
    leaver->transform().SetPosition({20, 0, 0});
    // A short wait lets physics notice that the leaver is gone before the second tick falls due,
    // about 2 s after the activation.
    Seconds(0.1f, kStep);
    Seconds(1.0f, kStep);
    EXPECT_EQ(leaver->hits.size(), 1u);
    // 150 health survives the first hit of 100 with 50 left and dies from the second. The third
    // wait must add no hit to the dead.
    EXPECT_EQ(weak->hits.size(), 2u);
    EXPECT_TRUE(weak->IsDead());
    EXPECT_TRUE(area->affectedHitEntities.empty());
    Seconds(1.0f, kStep);
    EXPECT_EQ(weak->hits.size(), 2u);
}

// A body of two parts is listed once and hit once per tick; the first part to leave unlists it.
TEST_F(EffectAreaTest, BodyPartsStandForTheirBodyAndOffLayerEntitiesAreStillHit) {
    // The body itself is 40 m away, out of reach. It can be hit only through the two parts, which
    // pass their damage on to it.
    HitRecorder* body = Pedestrian("Body", {40, 0, 0});
    std::vector<BodyPartDamageReciever*> parts;
    for (float x : {-0.3f, 0.3f}) {
        GameObject* go = GameObject::Create("Part");
        go->SetLayer(engine::LayerMask::NameToLayer("Character"));
        go->transform().SetPosition({x, 1, 0});
        go->AddComponent<engine::SphereCollider>(0.2f);
        auto* part = go->AddComponent<BodyPartDamageReciever>();
        part->RerouteEntity = engine::Ref<HitEntity>(body);
        parts.push_back(part);
    }
    // Keeps its default layer instead of "Character". The entity is listed and hit like the
    // others, but its collider stays out of affectedColliders.
    GameObject* offLayer = GameObject::Create("Crate");
    offLayer->transform().SetPosition({0, 0.5f, 1});
    auto* crateCollider = offLayer->AddComponent<engine::SphereCollider>(0.3f);
    auto* crate = offLayer->AddComponent<HitRecorder>();
    crate->Health.Max = crate->Health.Current = 1e6f;
    auto* area = Area<DamageOverTimeArea>(2, 60);
    area->Activate(nullptr);
    Seconds(0.1f, kStep);
    EXPECT_EQ(area->affectedHitEntities.size(), 2u);  // the body once, and the crate
    for (const auto& c : area->affectedColliders) EXPECT_NE(c.Get(), crateCollider);
    Seconds(1.0f, kStep);
    EXPECT_EQ(body->hits.size(), 1u);
    EXPECT_EQ(crate->hits.size(), 1u);
    // The other part stays inside at x 0.3, yet the body gets no second hit, while the crate,
    // which has not moved, does.
    parts[0]->transform().SetPosition({20, 1, 0});
    Seconds(0.1f, kStep);
    Seconds(1.0f, kStep);
    EXPECT_EQ(body->hits.size(), 1u);
    EXPECT_EQ(crate->hits.size(), 2u);
}

TEST_F(EffectAreaTest, AnAreaShellLeavesAnAreaThatGoesBackToThePoolAfterDelayAndDuration) {
    GameObject* areaTemplate = engine::Templates::Create("TestAcidPool");
    areaTemplate->AddComponent<engine::SphereCollider>(2.0f);
    areaTemplate->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* dot = areaTemplate->AddComponent<DamageOverTimeArea>();
    dot->EffectDuration = 2;
    dot->AffectedLayers = engine::LayerMask::GetMask({"Character"});
    GameObject* shellTemplate = engine::Templates::Create("TestAcidShell");
    shellTemplate->AddComponent<engine::SphereCollider>(0.1f);
    shellTemplate->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* s = shellTemplate->AddComponent<EffectAreaProjectile>();
    s->AreaEffectPrefab = engine::Ref<GameObject>(areaTemplate);
    s->ReturnToPoolDelay = 1;
    // Small and unlike the area's 100, so the single hit of 5 can be told apart as the shell's
    // own.
    s->ProjectileDamage = 5;

    HitEntity* owner = Body("Thrower", {30, 0, 0}, Faction::Gang);
    HitRecorder* target = Pedestrian("Target", {0, 0, 5});
    auto* shell = PoolManager::Instance().GetFromPool<EffectAreaProjectile>(shellTemplate, {0, 1, 5}, engine::Quaternion::Identity());
    ASSERT_NE(shell, nullptr);
    shell->Init(owner, -1, -1, DamageType::Energy, 0);
    // The touch is made by hand and passed to the handler, so the shell does not have to fly and
    // the contact happens at a known moment.
    engine::Collision touch;
    touch.collider = engine::Ref<engine::Collider>(target->GetComponent<engine::Collider>());
    shell->OnCollisionEnter(touch);
    EXPECT_FALSE(shell->gameObject().ActiveSelf());
    ASSERT_EQ(target->hits.size(), 1u);
    EXPECT_FLOAT_EQ(target->hits[0], 5);
    DamageOverTimeArea* area = nullptr;
    // The shell took the area from the pool by itself, so the test has no pointer to it and has to
    // look it up by type.
    for (auto* a : engine::FindObjectsOfType<DamageOverTimeArea>()) area = a;
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->IsActive());
    EXPECT_EQ(area->areaInitiator.Get(), owner);
    // The area runs for 2 s and its object goes back 1 s later, 3 s in all. At 2.9 s the effect is
    // over but the object is still on, leaving time for its look to fade; at 3.1 s it is off.
    Seconds(2.9f, kStep);
    EXPECT_TRUE(area->gameObject().ActiveSelf());
    EXPECT_FALSE(area->IsActive());
    Seconds(0.2f, kStep);
    EXPECT_FALSE(area->gameObject().ActiveSelf());
}

// The look scales its particle systems with the radius (a zero multiplier counts as 1), grows by
// its own rule and follows the area's start and stop.
TEST_F(EffectAreaTest, AreaLookScalesItsParticlesAndFollowsTheArea) {
    GameObject* look = GameObject::Create("AcidLook");
    GameObject* puddle = GameObject::Create("Puddle", &look->transform());
    puddle->AddComponent<engine::ParticleSystem>();
    auto* vfx = look->AddComponent<AreaVFX>();
    vfx->GameObjects.emplace_back(puddle);
    vfx->ScaleMultiplier = {2, 0, 1};
    vfx->MinRadius = 1;
    vfx->MaxRadius = 2;
    vfx->GrowPerSecond = 1;
    Frames(1);
    ASSERT_EQ(vfx->particleSystems.size(), 1u);
    EXPECT_TRUE(vfx->IsActive());
    Seconds(0.5f, kStep);
    const float r = vfx->currRadius;
    EXPECT_NEAR(r, 1.5f, 0.05f);
    // With a radius of 1.5 the scale is (3, 1.5, 1.5): twice the radius in x, and the zero in y
    // treated as 1 so that the puddle is not flattened to nothing.
    EXPECT_TRUE(puddle->transform().LocalScale().Equals(Vector3(2 * r, r, r)));

    // Made inactive so that the look is linked before the area is enabled, which is when the
    // duration of 3 is handed on to it.
    auto* area = Area<DamageOverTimeArea>(1, 3, false);
    area->VisualEffects = engine::Ref<BaseFX>(vfx);
    area->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(vfx->EffectDuration, 3);  // the area's duration, given when it was made
    area->Activate(nullptr);
    EXPECT_TRUE(vfx->IsActive());
    area->Deactivate();
    EXPECT_FALSE(vfx->IsActive());
}
