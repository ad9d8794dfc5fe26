#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "character/Player.h"
#include "engine/core/GameObject.h"
#include "framework/BaseProfile.h"
#include "missions/Achievements.h"
#include "tests/missions/QwestFixture.h"
#include "tests/support/ServiceFakes.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/VehicleKinds.h"
#include "vehicles/VehicleStatus.h"

namespace {

using engine::GameObject;

// Hands the collection achievements a set's counts and its taken elements when a test says so.
struct CollectionsFake final : ICollectionProgress {
    std::vector<std::function<void(int32_t, int32_t)>> initialised;
    std::vector<std::function<void()>> taken;
    std::vector<int32_t> types;
    void WatchCollection(const engine::Object&, int32_t type, std::function<void(int32_t, int32_t)> init,
                         std::function<void()> take) override {
        types.push_back(type);
        initialised.push_back(std::move(init));
        taken.push_back(std::move(take));
    }
};

class AchievementKindsTest : public QwestTest {
protected:
    template <class Kind>
    Kind* Add(const std::string& name, GameEventManager* owner = nullptr) {
        auto* a = GameObject::Create(name, &(owner ? owner : hub)->transform())->AddComponent<Kind>();
        a->achievementName = name;
        return a;
    }
    // A fresh scene's hub in place of the last one, with its achievements: what the last one
    // saved is what this one reads.
    GameEventManager* NextHub() {
        hub->SaveAchievements();
        engine::DestroyImmediate(&hub->gameObject());
        hub = GameObject::Create("NextEvents")->AddComponent<GameEventManager>();
        return hub;
    }
    // Parked (inactive) objects: the kinds look only at what the objects are.
    template <class T>
    T* Parked(const char* name) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        return o->AddComponent<T>();
    }
    DrivableVehicle* Vehicle(VehicleList model) {
        auto* vehicle = Parked<DrivableVehicle>("Car");
        GameObject* detail = GameObject::Create("Specific", &vehicle->transform());
        auto* specific = detail->AddComponent<VehicleSpecific>();
        specific->Name = model;
        vehicle->VehicleSpecificPrefab.Reset(specific);
        return vehicle;
    }
};

// The counting kinds complete exactly at their fixed targets.
TEST_F(AchievementKindsTest, CountingKindsCompleteAtTheirTargets) {
    auto* deaths = Add<DieAchievment>("Deaths");
    auto* level = Add<GetLevellAchievement>("Level");
    auto* shop = Add<GetStoreAchievement>("Shop");
    hub->InitAchievements();
    struct Case {
        Achievement* a;
        std::function<void()> once;
        int before;  // reports that leave it unfinished
    } cases[] = {
        {deaths, [this] { hub->Event->PlayerDeadEvent(DethType::Falling); }, 9},
        {shop, [this] { hub->Event->GetShopEvent(); }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a->achievementName);
        for (int i = 0; i < c.before; ++i) c.once();
        EXPECT_FALSE(c.a->achiveParams.isDone);
        EXPECT_EQ(c.a->achiveParams.achiveCounter, c.before);
        c.once();
        EXPECT_TRUE(c.a->achiveParams.isDone);
        c.once();  // done: no longer hears it
        EXPECT_EQ(c.a->achiveParams.achiveCounter, c.before + 1);
    }
    hub->Event->GetLevelEvent(19);
    EXPECT_FALSE(level->achiveParams.isDone);
    hub->Event->GetLevelEvent(20);
    EXPECT_TRUE(level->achiveParams.isDone);
    EXPECT_EQ(level->achiveParams.achiveCounter, 20);
}

// Only people the player kills count: not vehicles, not another NPC's victims.
TEST_F(AchievementKindsTest, KillsCountOnlyPeopleThePlayerKills) {
    auto* kills = Add<KillAchievement>("Kills");
    hub->InitAchievements();
    auto* player = Parked<Player>("Player");
    auto* npc = Parked<HitEntity>("Npc");
    auto* car = Parked<VehicleStatus>("CarStatus");
    hub->Event->NpcKilledEvent({}, Faction::NoneFaction, car, player);
    hub->Event->NpcKilledEvent({}, Faction::NoneFaction, npc, npc);
    hub->Event->NpcKilledEvent({}, Faction::NoneFaction, npc, nullptr);
    EXPECT_EQ(kills->achiveParams.achiveCounter, 0);
    for (int i = 0; i < 100; ++i) hub->Event->NpcKilledEvent({}, Faction::NoneFaction, npc, player);
    EXPECT_TRUE(kills->achiveParams.isDone);
}

TEST_F(AchievementKindsTest, OnlyADrownedTankCompletesTheTankKind) {
    auto* drown = Add<DrownTankAchievement>("Drown");
    hub->InitAchievements();
    hub->Event->VehicleDrawingEvent(Vehicle(VehicleList::Universal));
    hub->Event->VehicleDrawingEvent(nullptr);
    EXPECT_FALSE(drown->achiveParams.isDone);
    hub->Event->VehicleDrawingEvent(Parked<DrivableTank>("Tank"));
    EXPECT_TRUE(drown->achiveParams.isDone);
}

// The list kinds take each listed entry off once, keep what is left across scenes and complete
// on an empty list.
TEST_F(AchievementKindsTest, ListKindsKeepWhatIsLeftAcrossScenes) {
    auto* suicide = Add<SuicideAchievment>("Stunts");
    suicide->deathYouNeed = {DethType::Drowing, DethType::Falling};
    auto* thief = Add<CarThiefAchievement>("Thief");
    thief->carsYouNeed = {VehicleList::Police, VehicleList::Van};
    hub->InitAchievements();
    EXPECT_EQ(suicide->achiveParams.achiveTarget, 2);
    hub->Event->PlayerDeadEvent(DethType::Shooting);
    EXPECT_EQ(suicide->achiveParams.achiveCounter, 0);
    hub->Event->PlayerDeadEvent(DethType::Drowing);
    hub->Event->PlayerDeadEvent(DethType::Drowing);  // once only
    EXPECT_EQ(suicide->achiveParams.achiveCounter, 1);
    hub->Event->GetIntoVehicleEvent(Vehicle(VehicleList::Van));
    hub->Event->GetIntoVehicleEvent(Vehicle(VehicleList::Universal));
    EXPECT_EQ(thief->achiveParams.achiveCounter, 1);

    GameEventManager* next = NextHub();
    auto* suicideAgain = Add<SuicideAchievment>("Stunts", next);
    suicideAgain->deathYouNeed = {DethType::Drowing, DethType::Falling};
    auto* thiefAgain = Add<CarThiefAchievement>("Thief", next);
    thiefAgain->carsYouNeed = {VehicleList::Police, VehicleList::Van};
    next->InitAchievements();
    EXPECT_EQ(suicideAgain->deathYouNeed, std::vector<DethType>{DethType::Falling});
    EXPECT_EQ(suicideAgain->achiveParams.achiveCounter, 1);
    EXPECT_EQ(thiefAgain->carsYouNeed, std::vector<VehicleList>{VehicleList::Police});
    next->Event->PlayerDeadEvent(DethType::Falling);
    EXPECT_TRUE(suicideAgain->achiveParams.isDone);
    next->Event->GetIntoVehicleEvent(Vehicle(VehicleList::Police));
    EXPECT_TRUE(thiefAgain->achiveParams.isDone);
    EXPECT_EQ(thiefAgain->achiveParams.achiveCounter, 2);
}

// Unreadable stored progress starts the list kind again from its configured list; a list never
// stored keeps the configured one.
TEST_F(AchievementKindsTest, ListKindWithBrokenProgressStartsAgain) {
    engine::PlayerPrefs::Store().SetString(BaseProfile::Key("Stunts"), "{");
    auto* suicide = Add<SuicideAchievment>("Stunts");
    suicide->deathYouNeed = {DethType::Explosion, DethType::Shooting};
    hub->InitAchievements();
    EXPECT_EQ(suicide->achiveParams.achiveCounter, 0);
    EXPECT_EQ(suicide->achiveParams.achiveTarget, 2);
    EXPECT_EQ(suicide->deathYouNeed.size(), 2u);
    EXPECT_EQ(BaseProfile::ResolveValue<SaveLoadAchievmentStruct>("Stunts", {true, 9, 9}).achiveTarget, 2);
}

// Ten minutes in a taxi in all: 300 s, a new game, 300 s more. Other cars, leaving the taxi and
// dying stop the clock.
TEST_F(AchievementKindsTest, TaxiTimeAddsUpAcrossGames) {
    auto* taxi = Add<TaxiDriverAchievement>("Taxi");
    hub->InitAchievements();
    hub->Event->GetIntoVehicleEvent(Vehicle(VehicleList::Police));
    Seconds(5);
    EXPECT_FLOAT_EQ(taxi->timeLeft, 600);
    DrivableVehicle* cab = Vehicle(VehicleList::Taxi);
    hub->Event->GetIntoVehicleEvent(cab);
    Seconds(100);
    hub->Event->PlayerDeadEvent(DethType::None);
    Seconds(10);
    hub->Event->GetIntoVehicleEvent(cab);
    Seconds(200.5f);
    hub->Event->GetOutVehicleEvent(cab);
    EXPECT_NEAR(taxi->timeLeft, 299.5f, 0.1f);

    GameEventManager* next = NextHub();
    auto* again = Add<TaxiDriverAchievement>("Taxi", next);
    next->InitAchievements();
    EXPECT_EQ(again->achiveParams.achiveCounter, 300);  // whole seconds only
    EXPECT_FLOAT_EQ(again->timeLeft, 300);
    next->Event->GetIntoVehicleEvent(cab);
    Seconds(299);
    EXPECT_FALSE(again->achiveParams.isDone);
    Seconds(1.5f);
    EXPECT_TRUE(again->achiveParams.isDone);
    EXPECT_FALSE(again->isTimerOn);
}

// A collection achievement follows the collectibles' counts and completes on its own set's event.
TEST_F(AchievementKindsTest, CollectionFollowsItsSetAndCompletesOnItsEvent) {
    auto& collections = testing_support::JoinFake<CollectionsFake>(Services::Current().collections);
    auto* velmora = Add<GetVelmoraCollectionAchievement>("Velmora");
    auto* ormelo = Add<GetOrmeloCollectionAchievement>("Ormelo");
    hub->InitAchievements();
    hub->InitAchievements();  // watched once however often the hub sets them up
    ASSERT_EQ(collections.types, (std::vector<int32_t>{0, 2}));
    collections.initialised[0](2, 1);
    EXPECT_EQ(velmora->achiveParams.achiveTarget, 2);
    EXPECT_EQ(velmora->achiveParams.achiveCounter, 1);
    collections.taken[0]();
    EXPECT_EQ(velmora->achiveParams.achiveCounter, 2);
    hub->Event->PickUpCollectionEvent("Orvanta");
    EXPECT_FALSE(velmora->achiveParams.isDone);
    hub->Event->PickUpCollectionEvent("Velmora");
    EXPECT_TRUE(velmora->achiveParams.isDone);
    EXPECT_FALSE(ormelo->achiveParams.isDone);
}

}  // namespace
