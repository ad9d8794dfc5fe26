#include <string>
#include <vector>

#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "character/BaseStatusNPC.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/math/Quaternion.h"
#include "framework/PoolManager.h"
#include "tests/character/HitEntityFixture.h"
#include "tests/support/ServiceFakes.h"
#include "vehicles/VehicleStatus.h"

namespace {

using damage_testing::AlarmProbe;
using engine::Vector3;

// A ragdoll lying about that counts how often it was ended.
class FakeRagdoll : public HitEntity, public ILivingRagdoll {
public:
    int ended = 0;
    void EndRagdollAsDead() override { ++ended; }
};

class EntityManagerTest : public damage_testing::DamageTest {
protected:
    // Frames of 0.05 s: game time moves in steps that add up exactly enough for the gates.
    void Wait(float seconds) { Frames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }
};

// ---- kill experience and the player-kill event ----

enum class Killer { ThePlayer, AnNpc, Nobody };

struct KillCase {
    const char* name;
    Killer killer;
    Faction victimFaction;
    Relations playerRelation;  // the player's stored relation to the victim's faction
    int32_t vipLevel;
    float experienceForAKill;
    int32_t experience;  // gained
    bool killEvent;
};

TEST_F(EntityManagerTest, OnlyThePlayersLastHitOnANonFriendlyEntityGivesExperience) {
    const KillCase cases[] = {
        {"pedestrian, neutral", Killer::ThePlayer, Faction::Civilian, Relations::Neutral, 0, 100, 100, true},
        {"gang member, hostile", Killer::ThePlayer, Faction::Gang, Relations::Hostile, 0, 100, 100, true},
        {"VIP level 1 adds 20 percent", Killer::ThePlayer, Faction::Civilian, Relations::Neutral, 1, 100, 120, true},
        {"fractional reward is truncated", Killer::ThePlayer, Faction::Gang, Relations::Neutral, 0, 50.9f, 50, true},
        {"friendly faction: no experience, still a kill", Killer::ThePlayer, Faction::Police, Relations::Friendly, 0,
         100, 0, true},
        {"the player's own faction", Killer::ThePlayer, Faction::Player, Relations::Neutral, 0, 100, 0, true},
        {"last hit by an NPC", Killer::AnNpc, Faction::Civilian, Relations::Neutral, 0, 100, 0, false},
        {"no last hit owner", Killer::Nobody, Faction::Civilian, Relations::Neutral, 0, 100, 0, false},
    };
    HitEntity* gangster = Entity("Gangster", {5, 0, 0}, Faction::Gang);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerInfoManager::SetExperience(0);
        PlayerInfoManager::SetVipLevel(c.vipLevel);
        factions->ChangePlayerRelations(c.victimFaction, c.playerRelation);
        HitEntity* victim = Entity("Victim", {1, 0, 0}, c.victimFaction);
        victim->ExperienceForAKill = c.experienceForAKill;
        std::vector<HitEntity*> kills;
        const int subscription = Registry().PlayerKillEvent.Add([&](HitEntity* enemy) { kills.push_back(enemy); });

        HitEntity* owner = c.killer == Killer::ThePlayer ? player : c.killer == Killer::AnNpc ? gangster : nullptr;
        victim->OnHit(DamageType::Bullet, owner, 1000, {}, {}, 0);

        ASSERT_TRUE(victim->IsDead());
        EXPECT_EQ(Experience(), c.experience);
        EXPECT_EQ(kills, c.killEvent ? std::vector<HitEntity*>{victim} : std::vector<HitEntity*>{});
        EXPECT_TRUE(Registry().EntityWasKilled(victim));
        EXPECT_FALSE(Registry().IsRegistered(victim));
        Registry().PlayerKillEvent.Remove(subscription);
    }
}

TEST_F(EntityManagerTest, WithoutAPlayerNoDeathCountsAsHis) {
    engine::DestroyImmediate(&interactions->gameObject());
    int kills = 0;
    Registry().PlayerKillEvent.Add(*player, [&](HitEntity*) { ++kills; });

    // No player to compare with, and no owner: not the player's kill.
    HitEntity* victim = Entity("Pedestrian");
    victim->Die();

    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(Experience(), 0);
    EXPECT_EQ(kills, 0);
    EXPECT_TRUE(Registry().EntityWasKilled(victim));
}

TEST_F(EntityManagerTest, WithoutAFactionsManagerFactionsAreNeutralExceptTheirOwn) {
    engine::DestroyImmediate(&factions->gameObject());
    Entity("Pedestrian", {1, 0, 0}, Faction::Civilian)->Die(player);
    EXPECT_EQ(Experience(), 100);
    Entity("Bodyguard", {1, 0, 0}, Faction::Player)->Die(player);
    EXPECT_EQ(Experience(), 100);
}

TEST_F(EntityManagerTest, AKillHandlerThatEndsTheVictimEndsTheDeathThere) {
    Registry().PlayerKillEvent.Add(*player, [](HitEntity* enemy) { engine::DestroyImmediate(&enemy->gameObject()); });
    HitEntity* victim = Entity("Pedestrian");
    int died = 0;
    victim->DiedEvent.Add([&] { ++died; });

    victim->OnHit(DamageType::Bullet, player, 1000, {}, {}, 0);

    EXPECT_EQ(died, 0);
    EXPECT_TRUE(reports->reports.empty());
    EXPECT_FALSE(Registry().EntityWasKilled(victim));  // compared only: the entity is gone
    EXPECT_FALSE(Registry().IsRegistered(victim));
}

// ---- registration ----

TEST_F(EntityManagerTest, RegisteringAgainClearsKilled) {
    HitEntity* npc = Entity("Pedestrian");
    EXPECT_TRUE(Registry().IsRegistered(npc));
    EXPECT_FALSE(Registry().EntityWasKilled(npc));

    npc->Die();
    EXPECT_TRUE(Registry().EntityWasKilled(npc));
    EXPECT_FALSE(Registry().IsRegistered(npc));

    // A pooled NPC handed out again.
    npc->Initialization(true, true);
    EXPECT_FALSE(Registry().EntityWasKilled(npc));
    EXPECT_TRUE(Registry().IsRegistered(npc));
    EXPECT_FALSE(npc->IsDead());
}

TEST_F(EntityManagerTest, PlayerIsTheFirstRegisteredPlayerBodyStillThere) {
    EXPECT_EQ(Registry().Player(), player);
    Human* remote = Entity<Human>("RemoteBody", {}, Faction::Player);
    remote->Remote = true;
    HitEntity* plain = Entity("PlainBody", {}, Faction::Player);
    Registry().RegisterPlayer(remote);
    Registry().RegisterPlayer(plain);
    HitEntity* second = Entity<Human>("SecondBody", {}, Faction::Player);
    Registry().RegisterPlayer(second);
    Registry().RegisterPlayer(player);  // once only
    EXPECT_EQ(Registry().Player(), player);
    EXPECT_TRUE(Registry().IsRegisteredPlayer(second));

    engine::DestroyImmediate(&player->gameObject());
    // A remote body and a body that is not a humanoid are never the player.
    EXPECT_EQ(Registry().Player(), second);
    engine::Destroy(&second->gameObject());
    Frames(1);
    EXPECT_EQ(Registry().Player(), nullptr);
}

TEST_F(EntityManagerTest, EntityDestroyedByOtherCodeIsGoneFromTheRegistry) {
    const size_t living = Registry().LivingCount();
    const size_t killed = Registry().KilledCount();
    HitEntity* near = Entity("Near", {100, 0, 1});
    HitEntity* far = Entity("Far", {100, 0, 2});
    AlarmProbe* coward = Npc("Coward", {100, 0, 1}, Faction::Civilian, ActionType::Coward);
    HitEntity* dead = Entity("Dead", {100, 0, 0});
    dead->Die();
    ASSERT_EQ(Registry().LivingCount(), living + 3);
    ASSERT_EQ(Registry().KilledCount(), killed + 1);

    engine::DestroyImmediate(&near->gameObject());
    engine::DestroyImmediate(&coward->gameObject());
    engine::Destroy(&dead->gameObject());
    Frames(1);

    EXPECT_EQ(Registry().LivingCount(), living + 1);
    EXPECT_EQ(Registry().KilledCount(), killed);
    EXPECT_FALSE(Registry().EntityWasKilled(dead));
    EXPECT_EQ(Registry().Find({100, 0, 0}, 10, "Player"), far);
    EXPECT_TRUE(Registry().FindAllClosestNPCs({100, 0, 0}, 10, false).empty());
    Registry().OverallAlarm(far, nullptr, {100, 0, 0}, 10);  // no one left to alarm, nothing touched

    // Whatever now lives where the destroyed ones did is a stranger until it registers.
    engine::GameObject* go = engine::GameObject::Create("Newcomer");
    auto* newcomer = go->AddComponent<HitEntity>();
    EXPECT_FALSE(Registry().IsRegistered(newcomer));
    EXPECT_FALSE(Registry().EntityWasKilled(newcomer));
}

// ---- search ----

TEST_F(EntityManagerTest, FindTakesTheNearestStrictlyInsideTheRadius) {
    const Vector3 at{100, 0, 0};
    Entity("OnTheEdge", {105, 0, 0});
    EXPECT_EQ(Registry().Find(at, 5, "Player"), nullptr) << "exactly 5 units away is outside";

    HitEntity* inside = Entity("Inside", {100, 4.9f, 0});
    EXPECT_EQ(Registry().Find(at, 5, "Player"), inside);

    HitEntity* tagged = Entity("Tagged", {101, 0, 0});
    tagged->gameObject().SetTag("Player");
    EXPECT_EQ(Registry().Find(at, 5, "Player"), inside) << "the ignored tag";
    EXPECT_EQ(Registry().Find(at, 5, "Untagged"), tagged);

    HitEntity* first = Entity("First", {100, 0, 3});
    HitEntity* second = Entity("Second", {100, 0, -3});
    EXPECT_EQ(Registry().Find(at, 5, "Player"), first) << "a tie keeps the first found";

    first->Die();
    EXPECT_EQ(Registry().Find(at, 5, "Player"), second) << "the dead are not searched";
}

TEST_F(EntityManagerTest, ClosestNpcsAreActiveNonPlayerStatusesWithinTheRadius) {
    AlarmProbe* a = Npc("A", {50, 0, 0}, Faction::Civilian);
    AlarmProbe* edge = Npc("Edge", {60, 0, 0}, Faction::Gang);
    Npc("Outside", {60.5f, 0, 0}, Faction::Gang);
    Npc("Inactive", {51, 0, 0}, Faction::Civilian)->gameObject().SetActive(false);
    Npc("Ally", {51, 0, 0}, Faction::Player);
    Entity("NotAnNpc", {51, 0, 0});
    AlarmProbe* hidden = Npc("Hidden", {52, 0, 0}, Faction::Police);
    testing_support::JoinFake<testing_support::SightFake>(Services::Current().playerSight).eyes = [hidden](const HitEntity& npc, float maxDistance) {
        EXPECT_FLOAT_EQ(maxDistance, 10);
        return &npc != hidden;
    };

    EXPECT_EQ(Registry().FindAllClosestNPCs({50, 0, 0}, 10, false), (std::vector<BaseStatusNPC*>{a, edge, hidden}));
    EXPECT_EQ(Registry().FindAllClosestNPCs({50, 0, 0}, 10, true), (std::vector<BaseStatusNPC*>{a, edge}));
}

// ---- alarms ----

TEST_F(EntityManagerTest, AreaAlarmOfOneDisturberAtMostEveryTwoSeconds) {
    AlarmProbe* coward = Npc("Coward", {5, 0, 0}, Faction::Civilian, ActionType::Coward);
    HitEntity* other = Entity("Gangster", {1, 0, 0}, Faction::Gang);

    Registry().OverallAlarm(player, nullptr, {}, 20);
    EXPECT_EQ(coward->alarms, 1) << "a first alarm sounds at once";
    Wait(1);
    Registry().OverallAlarm(player, nullptr, {}, 20);
    EXPECT_EQ(coward->alarms, 1) << "1 s after the first";
    Registry().OverallAlarm(other, nullptr, {}, 20);
    EXPECT_EQ(coward->alarms, 2) << "another disturber has a gate of its own";
    Wait(1.5f);
    Registry().OverallAlarm(player, nullptr, {}, 20);
    EXPECT_EQ(coward->alarms, 3) << "2.5 s after the first";
    Registry().OverallAlarm(nullptr, nullptr, {}, 20);
    EXPECT_EQ(coward->alarms, 3) << "no disturber, no alarm";
}

TEST_F(EntityManagerTest, AreaAlarmReachesCowardsPoliceAndFriendsOfTheVictim) {
    factions->NpcRelationsTable.push_back({Faction::Yakuza, Faction::Civilian, Relations::Friendly});
    AlarmProbe* victim = Npc("Victim", {1, 0, 0}, Faction::Civilian);
    AlarmProbe* friendOfVictim = Npc("Friend", {2, 0, 0}, Faction::Civilian);
    AlarmProbe* cowardFriend = Npc("CowardFriend", {3, 0, 0}, Faction::Civilian, ActionType::Coward);
    AlarmProbe* police = Npc("Police", {4, 0, 0}, Faction::Police);
    AlarmProbe* gang = Npc("Gang", {5, 0, 0}, Faction::Gang, ActionType::Agressive);
    AlarmProbe* ally = Npc("TableFriend", {6, 0, 0}, Faction::Yakuza);
    AlarmProbe* onTheEdge = Npc("OnTheEdge", {20, 0, 0}, Faction::Gang, ActionType::Coward);
    AlarmProbe* far = Npc("Far", {20.5f, 0, 0}, Faction::Civilian, ActionType::Coward);
    AlarmProbe* sleeping = Npc("Inactive", {2, 0, 0}, Faction::Civilian, ActionType::Coward);
    sleeping->gameObject().SetActive(false);
    AlarmProbe* bodyguard = Npc("Bodyguard", {2, 0, 0}, Faction::Player, ActionType::Coward);
    AlarmProbe* hidden = Npc("BehindAWall", {2, 0, 0}, Faction::Civilian, ActionType::Coward);
    testing_support::JoinFake<testing_support::SightFake>(Services::Current().playerSight).eyes = [hidden](const HitEntity& npc, float) { return &npc != hidden; };

    Registry().OverallAlarm(player, victim, {}, 20);

    const std::pair<AlarmProbe*, int> expected[] = {
        {victim, 0}, {friendOfVictim, 1}, {cowardFriend, 2}, {police, 1}, {gang, 0}, {ally, 1},
        {onTheEdge, 1}, {far, 0}, {sleeping, 0}, {bodyguard, 0}, {hidden, 0},
    };
    for (auto [npc, alarms] : expected) {
        EXPECT_EQ(npc->alarms, alarms) << npc->gameObject().Name();
        if (alarms) {
            EXPECT_EQ(npc->lastDisturber.Get(), player) << npc->gameObject().Name();
        }
    }
}

TEST_F(EntityManagerTest, DisturberIsNotAlarmedByItsOwnAlarm) {
    AlarmProbe* coward = Npc("Coward", {1, 0, 0}, Faction::Civilian, ActionType::Coward);
    AlarmProbe* neighbour = Npc("Neighbour", {2, 0, 0}, Faction::Civilian, ActionType::Coward);
    Registry().OverallAlarm(coward, nullptr, {}, 20);
    EXPECT_EQ(coward->alarms, 0);
    EXPECT_EQ(neighbour->alarms, 1);
}

TEST_F(EntityManagerTest, SingleAlarmReachesAnNpcVictimOnly) {
    AlarmProbe* npc = Npc("Pedestrian", {1, 0, 0}, Faction::Civilian);
    Registry().SingleAlarm(player, npc);
    Registry().SingleAlarm(nullptr, npc);
    Registry().SingleAlarm(player, Entity("NotAnNpc"));
    Registry().SingleAlarm(player, nullptr);
    EXPECT_EQ(npc->alarms, 1);
    EXPECT_EQ(npc->lastDisturber.Get(), player);
}

// ---- pooled entities and clean-up ----

class EntityManagerPoolTest : public EntityManagerTest {
protected:
    void SetUp() override {
        EntityManagerTest::SetUp();
        pool = engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        pedestrian = engine::Templates::Create("Pedestrian");
        pedestrian->AddComponent<AlarmProbe>()->Faction = Faction::Civilian;
        car = engine::Templates::Create("Car");
        engine::GameObject* status = engine::GameObject::Create("Status", &car->transform());
        status->AddComponent<VehicleStatus>();
    }
    AlarmProbe* TakePedestrian(Vector3 at) {
        auto* npc = pool->GetFromPool(pedestrian, at, engine::Quaternion::Identity())->GetComponent<AlarmProbe>();
        npc->Initialization(true, true);
        return npc;
    }
    VehicleStatus* TakeCar(Vector3 at) {
        auto* status = pool->GetFromPool(car, at, engine::Quaternion::Identity())->GetComponentInChildren<VehicleStatus>();
        status->Initialization(true, true);
        return status;
    }
    FakeRagdoll* Ragdoll(const std::string& name, Vector3 at) {
        FakeRagdoll* ragdoll = Entity<FakeRagdoll>(name, at);
        Registry().RegisterLivingRagdoll(ragdoll);
        return ragdoll;
    }

    PoolManager* pool = nullptr;
    engine::GameObject* pedestrian = nullptr;
    engine::GameObject* car = nullptr;
};

TEST_F(EntityManagerPoolTest, ReturnToPoolTheDisturberForgetsItsAlarmTime) {
    AlarmProbe* coward = Npc("Coward", {3, 0, 0}, Faction::Civilian, ActionType::Coward);
    AlarmProbe* gangster = TakePedestrian({1, 0, 0});
    Registry().OverallAlarm(gangster, nullptr, {}, 20);
    Registry().OverallAlarm(gangster, nullptr, {}, 20);
    ASSERT_EQ(coward->alarms, 1);

    ASSERT_TRUE(pool->ReturnToPool(&gangster->gameObject()));
    AlarmProbe* again = TakePedestrian({1, 0, 0});
    ASSERT_EQ(again, gangster) << "the same pooled object is handed out again";
    Registry().OverallAlarm(again, nullptr, {}, 20);
    EXPECT_EQ(coward->alarms, 2) << "a reused object starts without the old gate";
}

TEST_F(EntityManagerPoolTest, MassacreCleanUpReturnsNearbyNpcsAndVehiclesAndEndsFarRagdolls) {
    AlarmProbe* nearNpc = TakePedestrian({3, 0, 0});
    AlarmProbe* farNpc = TakePedestrian({30, 0, 0});
    VehicleStatus* nearCar = TakeCar({5, 0, 0});
    HitEntity* plain = Entity("Crate", {2, 0, 0});
    FakeRagdoll* nearRagdoll = Ragdoll("NearRagdoll", {5, 0, 0});
    FakeRagdoll* farRagdoll = Ragdoll("FarRagdoll", {15, 0, 0});

    Registry().ReturnToPoolAllEnemiesAroundPoint({}, 10);

    EXPECT_FALSE(nearNpc->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(farNpc->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(nearCar->transform().Parent()->gameObject().ActiveSelf()) << "the vehicle goes back whole";
    EXPECT_TRUE(plain->gameObject().ActiveInHierarchy());
    Wait(0.25f);
    EXPECT_EQ(nearRagdoll->ended, 0);
    EXPECT_EQ(farRagdoll->ended, 1);
}

TEST_F(EntityManagerPoolTest, RagdollsFartherThanTheRadiusEndAFifthOfASecondLater) {
    FakeRagdoll* nearRagdoll = Ragdoll("Near", {99, 0, 0});
    FakeRagdoll* farRagdoll = Ragdoll("Far", {0, 0, 101});
    FakeRagdoll* inactive = Ragdoll("Inactive", {150, 0, 0});
    inactive->gameObject().SetActive(false);
    FakeRagdoll* gotUp = Ragdoll("GotUp", {150, 0, 0});
    Registry().UnregisterRagdoll(gotUp);
    EXPECT_TRUE(Registry().IsLivingRagdoll(farRagdoll));
    EXPECT_FALSE(Registry().IsLivingRagdoll(gotUp));

    Registry().ReturnAllLivingRagdollsAroundPoint(player->transform().Position(), 100);
    Wait(0.15f);
    EXPECT_EQ(farRagdoll->ended, 0);
    Wait(0.1f);
    EXPECT_EQ(farRagdoll->ended, 1);
    EXPECT_EQ(nearRagdoll->ended, 0);
    EXPECT_EQ(inactive->ended, 0);
    EXPECT_EQ(gotUp->ended, 0);
}

}  // namespace
