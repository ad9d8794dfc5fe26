/*
 * Pins down how a HitEntity takes a hit: defence scales the damage, health drops, subscribers are
 * called, and a death also reaches the entity registry and the quest hub. Subscribers, the effect
 * probe and the hub's sink write to one shared journal, so a test can compare the order of events
 * across objects as well as their number. Further tests cover death without a hit, resurrection,
 * healing, offsets, hit effects and template copies. Entities made through Entity() start
 * registered with full health, which the expected numbers take as 100.
 */
#include <string>
#include <vector>

#include "character/Defence.h"
#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "tests/character/HitEntityFixture.h"
#include "character/BloodHitEffect.h"
#include "character/SparksHitEffect.h"

namespace {

using damage_testing::EffectProbe;
using engine::Vector3;

// Adds a probe entity whose hit, death, damage and effect all land in the fixture's journal, so
// that one list comparison checks both which events fired and their order.
class HitEntityTest : public damage_testing::DamageTest {
protected:
    // An entity whose events all write into the journal.
    EffectProbe* Watched(const std::string& name, Vector3 position = {}) {
        EffectProbe* entity = Entity<EffectProbe>(name, position);
        entity->journal = journal;
        // Subscribing comes after Entity() has run Initialization, because Initialization clears
        // the DiedEvent subscribers. The "effect" entry needs no subscription: the probe writes it
        // itself through its journal pointer.
        entity->OnHitEvent.Add([this](HitEntity*) { journal->push_back("hit"); });
        entity->DiedEvent.Add([this] { journal->push_back("died"); });
        entity->DamageEvent.Add([this](float, HitEntity*) { journal->push_back("damage"); });
        return entity;
    }
    std::vector<std::string> Events() const { return *journal; }
};

TEST_F(HitEntityTest, KillingHitReportsInOrderHitDeathDamageEffect) {
    EffectProbe* victim = Watched("Pedestrian", {3, 0, 4});
    Registry().PlayerKillEvent.Add(*victim, [this](HitEntity*) { journal->push_back("registry kill"); });
    // The starting values of these captured variables differ from the expected ones, so a
    // subscriber that never runs fails the test too.
    bool killedWhenDied = false;
    int32_t experienceWhenDied = -1;
    victim->DiedEvent.Add([&] {
        killedWhenDied = Registry().EntityWasKilled(victim);
        experienceWhenDied = Experience();
    });
    float damageSeen = 0;
    HitEntity* ownerSeen = nullptr;
    victim->DamageEvent.Add([&](float damage, HitEntity* owner) {
        damageSeen = damage;
        ownerSeen = owner;
    });

    victim->OnHit(DamageType::Bullet, player, 150, {3, 1, 4}, {0, 0, 1}, 0);

    EXPECT_EQ(Events(), (std::vector<std::string>{"hit", "registry kill", "died", "killed report", "damage", "effect"}));
    EXPECT_TRUE(victim->IsDead());
    EXPECT_FLOAT_EQ(victim->Health.Current, 0);
    EXPECT_TRUE(killedWhenDied) << "the registry hears of the death before the died event";
    EXPECT_EQ(experienceWhenDied, 100);
    // Subscribers get the whole 150 of the hit, not the 100 of health it could take away, while
    // the health itself stops at 0.
    EXPECT_FLOAT_EQ(damageSeen, 150);
    EXPECT_EQ(ownerSeen, player);
    ASSERT_EQ(reports->reports.size(), 1u);
    // The report carries the entity's own position (3, 0, 4), not the hit point (3, 1, 4); the two
    // differ in height so that a mix-up would show.
    EXPECT_EQ(reports->reports[0].position, Vector3(3, 0, 4));
    EXPECT_EQ(reports->reports[0].faction, Faction::Civilian);
    EXPECT_EQ(reports->reports[0].victim, victim);
    EXPECT_EQ(reports->reports[0].killer, player);
}

TEST_F(HitEntityTest, HitThatLeavesHealthReportsHitDamageEffect) {
    EffectProbe* victim = Watched("Pedestrian");
    victim->OnHit(DamageType::MeleeHit, player, 30, {}, {1, 0, 0}, 0);

    EXPECT_EQ(Events(), (std::vector<std::string>{"hit", "damage", "effect"}));
    EXPECT_FLOAT_EQ(victim->Health.Current, 70);
    EXPECT_FALSE(victim->IsDead());
    EXPECT_TRUE(reports->reports.empty());
    EXPECT_EQ(victim->LastHitVector, Vector3(1, 0, 0));
    EXPECT_EQ(victim->LastDamageType, DamageType::MeleeHit);
}

// One row of the defence table. The share absorbed is the defence less the weapon's reduction,
// never below zero, so expected = damage * (1 - max(0, defence - reduction)). With defence 0.6 and
// reduction 0.2 the share is 0.4, and 100 becomes 60.
struct ReductionCase {
    const char* name;
    float defence;           // the Bullet row; none when negative
    DamageType hit;
    float reduction;
    float damage;
    float expected;          // damage after defence
};

TEST_F(HitEntityTest, DefenceAbsorbsItsShareLessTheWeaponsReduction) {
    const ReductionCase cases[] = {
        {"defence 0.6, reduction 0.2", 0.6f, DamageType::Bullet, 0.2f, 100, 60},
        {"reduction above the defence keeps the hit whole", 0.6f, DamageType::Bullet, 0.7f, 100, 100},
        {"reduction equal to the defence", 0.6f, DamageType::Bullet, 0.6f, 100, 100},
        {"no reduction", 0.6f, DamageType::Bullet, 0, 100, 40},
        {"another type is not defended", 0.6f, DamageType::Explosion, 0, 80, 80},
        {"no Water row: full drowning damage", -1, DamageType::Water, 0, 30, 30},
        {"full defence", 1, DamageType::Bullet, 0, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new entity: the health check counts down from 100, and a case that
        // deals 100 kills its target, which would then ignore later hits.
        HitEntity* entity = Entity("Target");
        // A negative defence means that no Bullet row is set at all, while 0 would set one.
        if (c.defence >= 0) entity->Defence.SetValue(DamageType::Bullet, c.defence);
        entity->OnHit(c.hit, player, c.damage, {}, {}, c.reduction);
        EXPECT_FLOAT_EQ(entity->LastDamage, c.expected);
        EXPECT_FLOAT_EQ(entity->Health.Current, 100 - c.expected);
    }
}

TEST_F(HitEntityTest, DefenceAboveOneFromAddedTablesNeverHeals) {
    HitEntity* entity = Entity("Tank");
    Defence armour;
    armour.SetValue(DamageType::Bullet, 1);
    // Adding two tables adds their limits as well, which makes room for a defence of 1.5.
    entity->Defence = armour + armour;  // limits [0, 2]
    entity->Defence.SetValue(DamageType::Bullet, 1.5f);
    // Health starts below the maximum so that healing would be visible: unclamped, 40 * (1 - 1.5)
    // is -20 and would raise 50 to 70.
    entity->Health.Set(50);

    entity->OnHit(DamageType::Bullet, player, 40, {}, {}, 0);

    EXPECT_FLOAT_EQ(entity->LastDamage, 0);
    EXPECT_FLOAT_EQ(entity->Health.Current, 50);
}

TEST_F(HitEntityTest, ImmortalEntityRecordsTheHitAndPlaysTheEffectButKeepsItsHealth) {
    EffectProbe* entity = Watched("Statue");
    entity->Immortal = true;
    entity->Defence.SetValue(DamageType::Bullet, 0.2f);

    entity->OnHit(DamageType::Bullet, player, 50, {}, {0, 1, 0}, 0);

    EXPECT_FLOAT_EQ(entity->Health.Current, 100);
    // Defence still applies to an immortal entity: 50 * (1 - 0.2) = 40 is recorded although no
    // health is lost.
    EXPECT_FLOAT_EQ(entity->LastDamage, 40);
    EXPECT_EQ(entity->LastHitOwner.Get(), player);
    EXPECT_EQ(entity->LastDamageType, DamageType::Bullet);
    EXPECT_EQ(entity->LastHitVector, Vector3(0, 1, 0));
    // No hit or damage event for a hit that changes no health.
    EXPECT_EQ(Events(), (std::vector<std::string>{"effect"}));

    entity->Die();
    EXPECT_FALSE(entity->IsDead());
    EXPECT_FLOAT_EQ(entity->Health.Current, 100);
    // Die goes through the same damage path, so twice the health of 100 is recorded as 200. The
    // Bullet defence does not reduce it, since the damage type is Instant.
    EXPECT_FLOAT_EQ(entity->LastDamage, 200);
}

TEST_F(HitEntityTest, HitOnDeadEntityIsIgnored) {
    EffectProbe* entity = Watched("Pedestrian");
    entity->Die();
    ASSERT_TRUE(entity->IsDead());
    // The first death has filled the journal and played its effect, so the journal is emptied and
    // the effect count saved to isolate what the later calls do.
    journal->clear();
    const int effects = entity->effects;

    entity->OnHit(DamageType::Bullet, player, 10, {}, {1, 0, 0}, 0);
    entity->Die(player);

    // The owner and type still come from the first Die(), which had no killer. Had the later hit
    // or Die(player) been taken, the player would stand here.
    EXPECT_EQ(entity->LastHitOwner.Get(), nullptr);
    EXPECT_EQ(entity->LastDamageType, DamageType::Instant);
    EXPECT_FLOAT_EQ(entity->Health.Current, 0);
    EXPECT_EQ(entity->effects, effects);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(reports->reports.size(), 1u) << "one death, one report";
}

TEST_F(HitEntityTest, DieDealsTwiceTheCurrentHealthAsInstantDamage) {
    HitEntity* plain = Entity("Pedestrian");
    plain->Health.Set(30);
    plain->Die();
    EXPECT_TRUE(plain->IsDead());
    EXPECT_FLOAT_EQ(plain->LastDamage, 60);
    EXPECT_EQ(plain->LastDamageType, DamageType::Instant);
    EXPECT_EQ(plain->LastHitOwner.Get(), nullptr);

    // Half of it absorbed still leaves nothing.
    HitEntity* armoured = Entity("Guard");
    armoured->Defence.SetValue(DamageType::Instant, 0.5f);
    armoured->Health.Set(30);
    armoured->Die(player);
    EXPECT_TRUE(armoured->IsDead());
    // This is the limit case: 30 * 2 = 60, and a defence of 0.5 leaves 30, exactly the current
    // health, which is enough to kill.
    EXPECT_FLOAT_EQ(armoured->LastDamage, 30);
    EXPECT_EQ(armoured->LastHitOwner.Get(), player);
}

TEST_F(HitEntityTest, ResurrectKeepsDiedSubscribersInitializationDropsThem) {
    HitEntity* entity = Entity("Pedestrian");
    int died = 0, resurrected = 0;
    entity->DiedEvent.Add([&] { ++died; });
    entity->ResurrectedEvent.Add([&] { ++resurrected; });

    entity->Resurrect(true);
    EXPECT_EQ(resurrected, 0) << "only the dead come back";

    entity->Die();
    // Calls the death report directly on an entity that is already dead; the count staying at 1
    // shows that the report is made once per death.
    entity->OnDieEventCaller();  // a second death report changes nothing
    EXPECT_EQ(died, 1);
    ASSERT_TRUE(Registry().EntityWasKilled(entity));

    entity->Resurrect(true);
    EXPECT_EQ(resurrected, 1);
    EXPECT_FALSE(entity->IsDead());
    EXPECT_FLOAT_EQ(entity->Health.Current, 100);
    EXPECT_TRUE(Registry().IsRegistered(entity));
    EXPECT_FALSE(Registry().EntityWasKilled(entity));

    entity->Die();
    EXPECT_EQ(died, 2) << "Resurrect keeps the died-event subscribers";

    // Death has already left the type at Instant, so another value is put in first to make the
    // reset by Initialization visible.
    entity->LastDamageType = DamageType::Bullet;
    entity->Initialization(false, false);
    EXPECT_FALSE(entity->IsDead());
    EXPECT_FLOAT_EQ(entity->Health.Current, 0) << "health left as it was";
    EXPECT_EQ(entity->LastDamageType, DamageType::Instant);
    EXPECT_EQ(entity->DiedEvent.Count(), 0u);
    EXPECT_TRUE(Registry().EntityWasKilled(entity)) << "not registered again";
    // Health is still 0 after Initialization(false, false), and twice nothing would not be a real
    // death. With 10 the entity can die again, and the unchanged count proves that the subscriber
    // is gone.
    entity->Health.Set(10);
    entity->Die();
    EXPECT_EQ(died, 2);
}

TEST_F(HitEntityTest, HealthPickUpHealsOnlyTheLivingAndHurt) {
    HitEntity* entity = Entity("Pedestrian");
    EXPECT_FALSE(entity->OnHealthPickUp(20));
    EXPECT_FLOAT_EQ(entity->Health.Current, 100);

    entity->Health.Set(90);
    // The result is false even though health rises from 90 to 100, so it does not tell a caller
    // whether anything was healed.
    EXPECT_FALSE(entity->OnHealthPickUp(20));
    EXPECT_FLOAT_EQ(entity->Health.Current, 100) << "held to the maximum";

    entity->Die();
    EXPECT_FALSE(entity->OnHealthPickUp(20));
    EXPECT_FLOAT_EQ(entity->Health.Current, 0);
}

TEST_F(HitEntityTest, DeadByDamageComparesWithCurrentHealth) {
    HitEntity* entity = Entity("Pedestrian");
    entity->Health.Set(40);
    // The comparison includes equality: damage of exactly 40 kills at health 40, while 39.5 leaves
    // half a point.
    EXPECT_TRUE(entity->DeadByDamage(40));
    EXPECT_TRUE(entity->DeadByDamage(41));
    EXPECT_FALSE(entity->DeadByDamage(39.5f));
}

TEST_F(HitEntityTest, ShootOffsetIsTurnedIntoWorldSpace) {
    HitEntity* entity = Entity("Pedestrian", {10, 0, 0});
    entity->transform().SetRotation(engine::Quaternion::AngleAxis(90, Vector3::Up()));
    entity->SetNPCShootVectorOffset({1, 2, 3});

    // Turned a quarter to the right: forward is +x, right is -z.
    EXPECT_EQ(entity->NPCShootVectorOffset(), Vector3(3, 2, -1));
    // The stored field keeps the local offset; only the accessor turns it. In the result above, 3
    // forward becomes x = 3 and 1 right becomes z = -1. The entity's position (10, 0, 0) is not
    // added, so the result is an offset, not a point.
    EXPECT_EQ(entity->NpcShootVectorOffset, Vector3(1, 2, 3));
}

TEST_F(HitEntityTest, HitEffectMovesTheBurstOfItsKindToTheHitPoint) {
    auto* blood = engine::GameObject::Create("Blood")->AddComponent<BloodHitEffect>();
    auto* sparks = engine::GameObject::Create("Sparks")->AddComponent<SparksHitEffect>();
    HitEntity* person = Entity("Pedestrian");
    HitEntity* car = Entity("Car");
    // Only the car sets a kind; the person relies on the default, which plays blood. Neither
    // entity is handed a burst object.
    car->HitEffect = HitEffectType::Sparks;

    person->OnHit(DamageType::Bullet, player, 1, {1, 2, 3}, {}, 0);
    car->OnHit(DamageType::Bullet, player, 1, {4, 5, 6}, {}, 0);
    EXPECT_EQ(blood->transform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(sparks->transform().Position(), Vector3(4, 5, 6));

    // A scene without a burst plays nothing and the hit still counts.
    engine::DestroyImmediate(&blood->gameObject());
    person->OnHit(DamageType::Bullet, player, 1, {7, 8, 9}, {}, 0);
    // Two hits of 1 have landed, one with the burst present and one without: 100 - 1 - 1 = 98.
    EXPECT_FLOAT_EQ(person->Health.Current, 98);
}

TEST_F(HitEntityTest, DeathWithoutQuestHubSkipsTheKilledReport) {
    // The hub is gone at once, so the fixture's hub pointer must not be used after this. The sink
    // stays readable because the fixture shares its ownership.
    engine::DestroyImmediate(&hub->gameObject());
    HitEntity* entity = Entity("Pedestrian");
    int died = 0;
    entity->DiedEvent.Add([&] { ++died; });

    entity->OnHit(DamageType::Bullet, player, 500, {}, {}, 0);

    EXPECT_TRUE(entity->IsDead());
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(reports->reports.empty());
    EXPECT_TRUE(Registry().EntityWasKilled(entity));
}

TEST_F(HitEntityTest, TemplateCopyTakesTheSettingsNotTheSubscribers) {
    engine::GameObject* original = engine::GameObject::Create("Guard");
    // The component is added directly, not through Entity(), so the test itself calls
    // Initialization on neither the template nor its copy.
    auto* entity = original->AddComponent<HitEntity>();
    entity->Faction = Faction::Police;
    entity->Immortal = true;
    entity->ExperienceForAKill = 250;
    entity->Defence.SetValue(DamageType::Bullet, 0.3f);
    int died = 0;
    entity->DiedEvent.Add([&] { ++died; });
    entity->DamageEvent.Add([](float, HitEntity*) {});

    auto* copy = engine::Instantiate(*original)->GetComponent<HitEntity>();

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Faction, Faction::Police);
    EXPECT_TRUE(copy->Immortal);
    EXPECT_FLOAT_EQ(copy->ExperienceForAKill, 250);
    EXPECT_FLOAT_EQ(copy->Defence.GetValue(DamageType::Bullet), 0.3f);
    EXPECT_EQ(copy->Health.Name, "Health");
    EXPECT_FLOAT_EQ(copy->Health.Max, 100);
    // Subscribers belong to one instance: the lambdas added to the template must not fire when a
    // copy is hurt or dies.
    EXPECT_EQ(copy->DiedEvent.Count(), 0u);
    EXPECT_EQ(copy->DamageEvent.Count(), 0u);
}

}  // namespace
