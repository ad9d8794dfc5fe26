#pragma once
#include <memory>
#include <string>
#include <vector>

#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "character/Human.h"
#include "character/BaseStatusNPC.h"
#include "city/FactionsManager.h"
#include "content/ServicesJoin.h"
#include "engine/core/GameObject.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/LevelManager.h"
#include "framework/PlayerInfoManager.h"
#include "missions/GameEventManager.h"
#include "tests/support/WorldFixture.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace damage_testing {

// Everything that happened, in order, as short texts shared by the test's recorders.
using Journal = std::shared_ptr<std::vector<std::string>>;

// A quest hub sink that notes the killed reports.
struct KillReports : GameEventManager::GameEvent {
    struct Report {
        engine::Vector3 position;
        Faction faction;
        HitEntity* victim;
        HitEntity* killer;
    };
    Journal journal;
    std::vector<Report> reports;
    void NpcKilledEvent(engine::Vector3 position, Faction faction, HitEntity* victim, HitEntity* killer) override {
        reports.push_back({position, faction, victim, killer});
        if (journal) journal->push_back("killed report");
    }
};

// An entity that notes when its hit effect plays.
class EffectProbe : public HitEntity {
public:
    Journal journal;
    int effects = 0;
    void SpecifficEffect(const engine::Vector3& hitPos) override {
        ++effects;
        if (journal) journal->push_back("effect");
        HitEntity::SpecifficEffect(hitPos);
    }
};

// An NPC status that counts its alarms and remembers who raised them.
class AlarmProbe : public BaseStatusNPC {
public:
    int alarms = 0;
    engine::Ref<HitEntity> lastDisturber;
    void OnStatusAlarm(HitEntity* disturber) override {
        ++alarms;
        lastDisturber = engine::Ref<HitEntity>(disturber);
    }
};

// A World with the counters, the level manager, the quest hub with a recording sink, the
// factions manager and the vehicle-interaction manager holding a player body of the Player
// faction. The registry is process-wide: each test works with entities of its own World.
class DamageTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::JoinServices();  // the game's services, as the game scene has them
        engine::PlayerPrefs::UseInMemory();
        engine::GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
        hub = engine::GameObject::Create("Events")->AddComponent<GameEventManager>();
        reports->journal = journal;
        hub->Event = reports;
        factions = engine::GameObject::Create("Factions")->AddComponent<FactionsManager>();
        interactions = engine::GameObject::Create("Interactions")->AddComponent<PlayerInteractionsManager>();
        player = Entity<Human>("Player", {0, 0, 0}, Faction::Player);
        player->gameObject().SetTag("Player");
        interactions->Player = engine::Ref<HitEntity>(player);
        EntityManager::Instance().RegisterPlayer(player);
    }
    void TearDown() override {
        WorldTest::TearDown();
    }

    // A live, registered entity of full health on its own object.
    template <class T = HitEntity>
    T* Entity(const std::string& name, engine::Vector3 position = {}, Faction faction = Faction::Civilian) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetPosition(position);
        T* entity = go->AddComponent<T>();
        entity->Faction = faction;
        entity->Initialization(true, true);
        return entity;
    }
    AlarmProbe* Npc(const std::string& name, engine::Vector3 position, Faction faction,
                    ActionType temper = ActionType::Neutral) {
        AlarmProbe* npc = Entity<AlarmProbe>(name, position, faction);
        npc->SmartActionType = temper;
        return npc;
    }

    static int32_t Experience() { return PlayerInfoManager::Experience(); }
    static EntityManager& Registry() { return EntityManager::Instance(); }

    Journal journal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<KillReports> reports = std::make_shared<KillReports>();
    GameEventManager* hub = nullptr;
    FactionsManager* factions = nullptr;
    PlayerInteractionsManager* interactions = nullptr;
    HitEntity* player = nullptr;
};

}  // namespace damage_testing
