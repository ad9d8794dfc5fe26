/*
 * Sets off blasts among box targets, rigid bodies, vehicles and walls and checks what one Init
 * does to each. The fixture prepares a single template; a test may change its fields first, then
 * takes a pooled copy through Blast and fires it with Init. Hits and the return to the pool are
 * read straight after Init, while pushes on rigid bodies need a frame before their velocity is
 * read. Small recording subclasses of the hit entity and of the humanoid NPC keep what the blast
 * passed to them.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/weapons/WeaponsFixture.h"
#include "weapons/Explosion.h"
#include "character/Ragdoll.h"
#include "city/BodyPartDamageReciever.h"
#include "city/HumanoidStatusNPC.h"
#include "framework/PseudoDynamicObject.h"
#include "vehicles/DrivableVehicle.h"

using namespace weapons_testing;
using engine::GameObject;
using engine::Vector3;

namespace {

// Records every hit it takes.
class Target : public HitEntity {
public:
    // One entry per hit, so the size tells how often the entity was struck as well as how hard.
    std::vector<float> damages;
    engine::Ref<HitEntity> lastOwner;
    // The base handler is not called, so a hit is only written down and the entity's normal
    // reaction to damage does not run.
    void OnHit(DamageType, HitEntity* owner, float damage, const Vector3&, const Vector3&, float) override {
        damages.push_back(damage);
        lastOwner = engine::Ref<HitEntity>(owner);
    }
};

class ExplosionTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        GameObject* t = engine::Templates::Create("TestBlast");
        blastTemplate = t->AddComponent<Explosion>();
        // With a range of 10 and a damage of 100, the damage at distance d is 100 * (1 - d / 10):
        // each metre costs 10 points.
        blastTemplate->ExplosionRange = 10;
        blastTemplate->MaxDamage = 100;
        blastTemplate->MaxForce = 1000;
        engine::GameObject::Create("ExplosionSFX")->AddComponent<ExplosionSFX>();
    }
    // Only places a copy at the given point; nothing is hit until the caller runs Init. Fields of
    // blastTemplate are set before this call, so that the copy starts from them.
    Explosion* Blast(Vector3 at) {
        return PoolManager::Instance().GetFromPool(blastTemplate, at, engine::Quaternion::Identity());
    }
    // A target whose nearest bounds point lies `d` metres along +x from the origin.
    Target* TargetAt(const std::string& name, float d) {
        GameObject* go = GameObject::Create(name);
        // The box is 1 m wide and centred on the object, so for d = 2 the centre is at 2.5 and the
        // near face at 2.
        go->transform().SetPosition({d + 0.5f, 0, 0});
        go->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
        return go->AddComponent<Target>();
    }
    Explosion* blastTemplate = nullptr;
};

TEST_F(ExplosionTest, DamageFallsOffFromTheNearestBoundsPoint) {
    // The last box has its centre at 10 m, the very edge of the range, and its face at 9.5.
    // Measuring to the centre would give 0 where the face gives 5. The boxes also stand one behind
    // another, and the nearer ones must not shield the farther ones here.
    struct Case {
        float distance, damage;
    } cases[] = {{0, 100}, {2, 80}, {6, 40}, {9.5f, 5}};
    std::vector<Target*> targets;
    for (const Case& c : cases) targets.push_back(TargetAt("T" + std::to_string(c.distance), c.distance));
    // Stands 30 m away, beyond the range of 10, so the blast cannot reach its own owner.
    HitEntity* attacker = Body("Attacker", {0, 0, -30}, Faction::Gang);
    Blast({0, 0, 0})->Init(attacker, {});
    for (size_t i = 0; i < targets.size(); ++i) {
        // The assertion ends the test on a missed target, before damages[0] would be read from an
        // empty list.
        ASSERT_EQ(1u, targets[i]->damages.size()) << cases[i].distance;
        EXPECT_NEAR(cases[i].damage, targets[i]->damages[0], 1e-3f) << cases[i].distance;
        EXPECT_EQ(attacker, targets[i]->lastOwner.Get());
    }
}

TEST_F(ExplosionTest, OnlyBodiesOfAtLeastTheMinimumMassArePushed) {
    // The two masses lie on either side of the minimum; the exact limit is not pinned down here.
    struct Case {
        float mass;
        bool pushed;
    } cases[] = {{3, false}, {5, true}};
    std::vector<engine::Rigidbody*> bodies;
    for (const Case& c : cases) {
        GameObject* crate = GameObject::Create("Crate" + std::to_string(c.mass));
        // The mass also spaces the crates: 3 gives z = 30 and 5 gives z = 50. The 20 m between
        // them keeps each crate out of the other's blast.
        crate->transform().SetPosition({6.5f, 0, 10 * c.mass});
        crate->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
        auto* body = crate->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(c.mass);
        crate->AddComponent<RagdollMark>();  // a ragdoll part: pushed, not damaged
        bodies.push_back(body);
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        Blast({0, 0, 10 * cases[i].mass})->Init(nullptr, {});
        // The push becomes a velocity only when physics steps, so a frame has to pass between Init
        // and the check.
        Frames(1);
        EXPECT_EQ(cases[i].pushed, bodies[i]->Velocity().x > 1) << cases[i].mass;
    }
}

TEST_F(ExplosionTest, AnEntityWithManyCollidersIsDamagedOnceFromItsNearest) {
    // Ten colliders, the first listed at 8 m, the nearest at 2 m.
    GameObject* go = GameObject::Create("Many");
    // The parent has no collider of its own, so a hit can reach it only through the RerouteEntity
    // of its parts.
    auto* target = go->AddComponent<Target>();
    for (int i = 0; i < 10; ++i) {
        GameObject* part = GameObject::Create("Part" + std::to_string(i));
        part->transform().SetParent(&go->transform(), false);
        // Part 0 has its near face at 8 m. Part 1 has its face at 2 m, and the others follow every
        // half metre up to a centre of 6.5.
        part->transform().SetPosition({i == 0 ? 8.5f : 2.5f + 0.5f * static_cast<float>(i - 1), 0, 0});
        part->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
        auto* bone = part->AddComponent<BodyPartDamageReciever>();
        bone->RerouteEntity = engine::Ref<HitEntity>(target);
    }
    Blast({0, 0, 0})->Init(nullptr, {});
    ASSERT_EQ(1u, target->damages.size());
    // 100 * (1 - 2 / 10) = 80 comes from the nearest part; stopping at the first listed part, 8 m
    // away, would give 20.
    EXPECT_NEAR(80, target->damages[0], 1e-3f);
}

TEST_F(ExplosionTest, AWallOnTheBlockerMaskShieldsATarget) {
    // The two masks share no layer: the wall can block but not be hit, and the targets can be hit
    // but do not block.
    blastTemplate->ExplosionBlockerLayerMask = engine::LayerMask::GetMask({"Default"});
    blastTemplate->AffectedLayerMask = engine::LayerMask::GetMask({"Character"});
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({3, 0, 0});
    // The faces are at x = 2.9 and 3.1, and the wall is 5 m high and wide, so it fully covers the
    // line to the target behind it.
    wall->AddComponent<engine::BoxCollider>(Vector3(0.2f, 5, 5));
    Target* hidden = TargetAt("Hidden", 5);
    hidden->gameObject().SetLayer(engine::LayerMask::NameToLayer("Character"));
    Target* open = TargetAt("Open", 5);
    open->gameObject().SetLayer(engine::LayerMask::NameToLayer("Character"));
    // A centre at -5.5 puts the near face 5 m away, the same distance as the hidden target, so
    // only the wall can explain a difference between the two.
    open->transform().SetPosition({-5.5f, 0, 0});
    Blast({0, 0, 0})->Init(nullptr, {});
    EXPECT_TRUE(hidden->damages.empty());
    EXPECT_EQ(1u, open->damages.size());
}

TEST_F(ExplosionTest, IgnoredObjectsAndTheirChildrenAreUntouched) {
    Target* vehicle = TargetAt("OwnVehicle", 1);
    GameObject* seat = GameObject::Create("Seat");
    seat->transform().SetParent(&vehicle->transform(), false);
    seat->AddComponent<engine::SphereCollider>(0.3f);
    // The seat has a collider and an entity of its own and could be hit by itself; only its place
    // under the ignored vehicle spares it.
    auto* seatTarget = seat->AddComponent<Target>();
    Target* other = TargetAt("Other", 3);
    other->transform().SetPosition({-3.5f, 0, 0});
    Blast({0, 0, 0})->Init(nullptr, {&vehicle->gameObject()});
    EXPECT_TRUE(vehicle->damages.empty());
    EXPECT_TRUE(seatTarget->damages.empty());
    // Proves that the blast did go off, and that the list spares no more than what it names.
    EXPECT_EQ(1u, other->damages.size());
}

TEST_F(ExplosionTest, APooledBlastStartsFromItsTemplateValuesEachTime) {
    Target* target = TargetAt("T", 5);
    Explosion* first = Blast({0, 0, 0});
    // The values 500 and 20 replace the damage and the range for this blast alone: at 5 m the
    // share is 1 - 5 / 20 = 0.75, so the target takes 375.
    first->Init(nullptr, 500, 20, 0, {});  // a big custom blast
    EXPECT_FALSE(first->gameObject().ActiveSelf());  // back in the pool at once
    Explosion* second = Blast({0, 0, 0});
    // Without the same object coming back, the checks below would say nothing about values left
    // over from the first blast.
    EXPECT_EQ(first, second);  // the same pooled instance
    second->Init(nullptr, {});
    ASSERT_EQ(2u, target->damages.size());
    EXPECT_NEAR(500 * (1 - 5.0f / 20), target->damages[0], 1e-3f);
    // The template gives 100 * (1 - 5 / 10) = 50. A range still at 20 would give 75, and a damage
    // still at 500 would give 250.
    EXPECT_NEAR(50, target->damages[1], 1e-3f);
    EXPECT_FLOAT_EQ(1000, second->MaxForce);
}

TEST_F(ExplosionTest, TheBlastIsShownThroughTheSceneEffect) {
    // The spot is away from the origin, so an effect that stayed where it was created would fail
    // the position check.
    Blast({1, 2, 3})->Init(nullptr, {});
    ASSERT_NE(nullptr, ExplosionSFX::Instance());
    EXPECT_EQ(1, ExplosionSFX::Instance()->Emitted);
    EXPECT_EQ(Vector3(1, 2, 3), ExplosionSFX::Instance()->transform().Position());
}

// A humanoid NPC that records the throw a blast gives it.
class ThrownNpc : public HumanoidStatusNPC {
public:
    std::vector<Vector3> throws;
    // The base version is not called, so the NPC stays in place of being swapped. Calls without
    // canWakeUp are dropped and would make the count below fail.
    void ReplaceOnRagdoll(bool canWakeUp, const Vector3& force) override {
        if (canWakeUp) throws.push_back(force);
    }
};

TEST_F(ExplosionTest, AThrowingBlastPushesEachKindByItsFactor) {
    blastTemplate->ChangeHumanOnRagdoll = true;
    // Vehicles: the same blast moves a car 2 / 0.3 times as fast sideways as an equally heavy tank.
    struct Case {
        VehicleType type;
        float factor;
    } cases[] = {{VehicleType::Car, 2}, {VehicleType::Tank, 0.3f}};
    std::vector<engine::Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        GameObject* root = GameObject::Create("Vehicle" + std::to_string(i));
        // The vehicles are 40 m apart, each with a blast at its own z, so the geometry is the same
        // for both and neither feels the other's blast.
        root->transform().SetPosition({5.5f, 0, 40.0f * static_cast<float>(i)});
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(1000);
        root->AddComponent<DrivableVehicle>()->m_vType = cases[i].type;
        // The collider and the status sit on a child while the body sits on the root, so the push
        // has to find its way from the part that was hit up to the root.
        GameObject* hull = GameObject::Create("Hull", &root->transform());
        hull->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
        hull->AddComponent<VehicleStatus>()->Initialization(true, false);
        bodies.push_back(body);
        Blast({0, 0, 40.0f * static_cast<float>(i)})->Init(nullptr, {});
    }
    Frames(1);
    // Guards the division below: a tank that did not move would make the divisor zero.
    ASSERT_GT(bodies[1]->Velocity().x, 0);
    // Both bodies weigh 1000 and pass through the same frame, so the ratio of their speeds is the
    // ratio of the forces, about 6.67. The check needs no exact force.
    EXPECT_NEAR(bodies[0]->Velocity().x / bodies[1]->Velocity().x, cases[0].factor / cases[1].factor, 0.05f);

    // A humanoid NPC is thrown through its status: up and away from the blast.
    GameObject* go = GameObject::Create("Npc");
    go->transform().SetPosition({-3.5f, 0, 0});
    go->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
    auto* npc = go->AddComponent<ThrownNpc>();
    npc->Initialization(true, false);
    Blast({0, 0, 0})->Init(nullptr, {});
    ASSERT_EQ(npc->throws.size(), 1u);
    EXPECT_LT(npc->throws[0].x, 0);
    EXPECT_GT(npc->throws[0].y, 0);
}

TEST_F(ExplosionTest, APropOnABlockingLayerIsReachedAtItsOwnSurfaceButShieldedByAWall) {
    // The props lie on the layer that blocks, so the line to a prop ends on the prop's own box.
    // That must count as reaching it, not as being shielded.
    blastTemplate->ExplosionBlockerLayerMask = engine::LayerMask::GetMask({"SimpleStaticObject"});
    auto prop = [](const char* name, float x) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer("SimpleStaticObject"));
        go->transform().SetPosition({x, 0, 0});
        go->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
        return go->AddComponent<PseudoDynamicObject>();
    };
    PseudoDynamicObject* open = prop("Open", -4);
    // Its box begins at 5.5 m and the wall's box spans 2.5 to 3.5 on the same line. Both are
    // within the range of 10, so distance is not what spares it.
    PseudoDynamicObject* hidden = prop("Hidden", 6);
    prop("Wall", 3);  // itself reached (it is a prop too), it shields the one behind it
    Blast({0, 0, 0})->Init(nullptr, {});
    EXPECT_TRUE(open->IsDynamic());
    EXPECT_FALSE(hidden->IsDynamic());
}

}  // namespace
