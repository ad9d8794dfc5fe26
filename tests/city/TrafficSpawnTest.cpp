/*
 * Checks how traffic fills a street: civilian cars, pedestrians, police chase cars and robot cars,
 * each with its own limit, and how pedestrians walk once placed. The fixtures build on one
 * another, from street and sidewalk to police relations to robot cars, while the walking tests use
 * the plain street. Most tests switch the manager off and call Tick or a spawn method by hand,
 * then run some frames so that new bodies settle. Counts have to follow the spawned lists both
 * when something appears and when it goes back to its pool. Road maps, car list and markers must
 * be in place before the first frame, in which the manager sorts them into sectors.
 */
#include <gtest/gtest.h>

#include <memory>

#include "city/Autopilot.h"
#include "city/BaseNPC.h"
#include "city/DummyDriver.h"
#include "content/NpcTemplates.h"
#include "city/FactionsManager.h"
#include "city/RelationManager.h"
#include "content/CityTraffic.h"
#include "engine/core/Time.h"
#include "city/PedestrianHumanoidController.h"
#include "city/SpawnMixes.h"
#include "city/TrafficDriver.h"
#include "city/TrafficManager.h"
#include "city/TransformerAutopilot.h"
#include "city/FastSpawnArea.h"
#include "character/Transformer.h"
#include "content/TrafficRobots.h"
#include "vehicles/VehicleStatus.h"
#include "content/Templates.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "framework/PoolManager.h"
#include "framework/QualityManager.h"
#include "tests/framework/SectorFixture.h"
#include "vehicles/DrivableVehicle.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// A street along +z from z = -300 to 300 (25 points 25 apart) with a sidewalk beside it, in a
// 10 x 10 grid of 100-unit sectors; the camera at the origin (the spawn-free circle is 100). The
// active block spans z -100..200, so only the points at z 125, 150 and 175 may spawn.
class TrafficSpawnTest : public sector_testing::SectorTest {
protected:
    // The order matters: templates are registered before they are looked up, the sector grid
    // exists before the traffic manager starts, and the maps, cars and weights are assigned before
    // the single frame at the end.
    void SetUp() override {
        SectorTest::SetUp();
        content::RegisterTemplates();
        GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        auto* ground = GameObject::Create("Ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Terrain"));
        // The ground box is 1 thick and centred at -0.5, which puts its top at y = 0, the height
        // of the road points.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>(Vector3{1000, 1, 1000});
        sectors = Manager(Vector3(0, 0, 0));
        traffic = GameObject::Create("Traffic")->AddComponent<TrafficManager>();
        traffic->m_RoadMapCars = Street(0, 2);
        traffic->m_RoadMapPedestrian = Street(12, 1);
        auto cars = std::make_shared<CarList>();
        cars->Add(engine::Ref<DrivableVehicle>(engine::Templates::Get(content::kSedanTemplate)->GetComponent<DrivableVehicle>()));
        traffic->m_CitizenSpawnVehicles.m_VehicleList = cars;
        traffic->CollisionDetectionLayes = engine::LayerMask::GetMask({"BigDynamic", "Character"});
        GameObject* weights = GameObject::Create("Weights");
        auto* marker = GameObject::Create("Marker", &weights->transform())->AddComponent<CivilianWeightObject>();
        // A single entry, so a draw from this mix can only give the human template and the tests
        // do not depend on chance there.
        marker->Distribution.Chances = {{engine::Ref<GameObject>(engine::Templates::Get(content::kNpcHumanTemplate)), 100}};
        traffic->CiviliansWeightPoints = engine::Ref<GameObject>(weights);
        Frames(1, 0.02f);  // Start: the buckets
    }
    // Point i lies at z = -300 + 25i, so 16 is at 100, 17 at 125 and 19 at 175; tests use these
    // indices directly. Neighbours are linked both ways, and the two end points have one link
    // each.
    static std::shared_ptr<RoadMap> Street(float x, int lanes) {
        auto map = std::make_shared<RoadMap>();
        for (int i = 0; i < 25; ++i) {
            RoadMapPoint p;
            p.Point = Vector3(x, 0, -300.0f + 25.0f * static_cast<float>(i));
            if (i > 0) p.links.push_back({i - 1, 0.5f});
            if (i < 24) p.links.push_back({i + 1, 0.5f});
            p.LineCount = lanes;
            map->Add(p);
        }
        return map;
    }
    SectorManager* sectors = nullptr;
    TrafficManager* traffic = nullptr;
};

TEST_F(TrafficSpawnTest, OneCarAndOnePedestrianATickUpToTheLimitsAndNeverNearTheCamera) {
    ASSERT_TRUE(traffic->Awaked());
    // Rows are 100 deep and take in their lower edge, so the last point, at z = 300, opens a
    // seventh row by itself.
    EXPECT_EQ(traffic->SectorToRoadPoints().size(), 7u);  // z -300..300 over seven 100-unit rows
    traffic->SetEnabled(false);  // only the ticks below
    // The density serves as the limit for cars and for pedestrians alike: both end at 3.
    traffic->ChangeTrafficDensity(3);
    int lastCars = 0, lastPeople = 0;
    // Six ticks for a limit of three: the later ones show that the limit holds, and they leave
    // room for a tick that finds no place.
    for (int tick = 1; tick <= 6; ++tick) {
        traffic->Tick();
        const int cars = traffic->CurrentVehicleCount(), people = traffic->CurrentPedestrianCount();
        EXPECT_LE(cars - lastCars, 1) << "at most one car a tick";
        EXPECT_LE(people - lastPeople, 1) << "at most one pedestrian a tick";
        EXPECT_LE(cars, 3);
        EXPECT_LE(people, 3);
        EXPECT_EQ(cars, static_cast<int>(traffic->SpawnedVehicles().size()));
        EXPECT_EQ(people, static_cast<int>(traffic->SpawnedNpcs().size()));
        lastCars = cars, lastPeople = people;
        Frames(25, 0.02f);  // half a second: the new bodies stand in the physics world
    }
    EXPECT_EQ(lastCars, 3);
    EXPECT_EQ(lastPeople, 3);
    for (const auto& car : traffic->SpawnedVehicles()) EXPECT_NE(car->GetComponentInChildren<TrafficDriver>(), nullptr);
    for (const auto& npc : traffic->SpawnedNpcs())
        EXPECT_NE(dynamic_cast<PedestrianHumanoidController*>(npc->CurrentController()), nullptr);
    // Returned by anyone: the counts fall in the before-return events; the driver goes to its pool.
    engine::Ref<TrafficDriver> driver(traffic->SpawnedVehicles().front()->GetComponentInChildren<TrafficDriver>());
    // One car goes through its own DestroyVehicle and one pedestrian straight through the pool.
    // Both counts must fall at once, since no frame or tick runs before they are read.
    traffic->SpawnedVehicles().front()->DestroyVehicle();
    (void)PoolManager::Instance().ReturnToPool(&traffic->SpawnedNpcs().front()->gameObject());
    EXPECT_EQ(traffic->CurrentVehicleCount(), 2);
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 2);
    // The driver may be gone or merely idle in its pool, so an empty reference passes as well as
    // one that no longer controls a car.
    EXPECT_TRUE(!driver || !driver->IsControlled) << "the driver let go of the car";
    // Lowering the limit below what is already there only stops new spawns; the two remaining cars
    // are not taken away.
    traffic->ChangeTrafficDensity(0);
    traffic->Tick();
    EXPECT_EQ(traffic->CurrentVehicleCount(), 2) << "density 0 spawns nothing and leaves what lives";
}

// Spawned points lie farther than the dynamic sector size from the camera.
TEST_F(TrafficSpawnTest, NothingSpawnsWithinTheSectorSizeOfTheCamera) {
    traffic->ChangeTrafficDensity(3);
    for (int tick = 0; tick < 4; ++tick) {
        traffic->Tick();
        Frames(1, 0.02f);
    }
    // Without a car the loop below would pass without having checked anything.
    ASSERT_FALSE(traffic->SpawnedVehicles().empty());
    // The camera is at the origin, so the length of a position is its distance from the camera.
    for (const auto& car : traffic->SpawnedVehicles()) EXPECT_GT(car->transform().Position().Magnitude(), 100);
    for (const auto& npc : traffic->SpawnedNpcs()) EXPECT_GT(npc->transform().Position().Magnitude(), 100);
}

// Data that gives nothing to draw from spawns nothing (and draws no index from an empty range).
TEST_F(TrafficSpawnTest, EmptyListsMixesAndLanelessPointsSpawnNothing) {
    const int32_t far = 17;  // z = 125, an active point outside the camera's circle
    struct Case {
        const char* name;
        // Damages one input of the spawn. The loop puts the car list and the lane count back after
        // each case, so the cases do not add up.
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"empty car list", [&] { traffic->m_CitizenSpawnVehicles.m_VehicleList = std::make_shared<CarList>(); }},
        {"no car list", [&] { traffic->m_CitizenSpawnVehicles.m_VehicleList = nullptr; }},
        {"a point without lanes", [&] { (*traffic->m_RoadMapCars)[far].LineCount = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second owner of the list, which keeps it alive while the manager's own pointer is
        // replaced or cleared.
        auto keep = traffic->m_CitizenSpawnVehicles.m_VehicleList;
        c.spoil();
        EXPECT_FALSE(traffic->SpawnVehicleAtPoint(far));
        traffic->m_CitizenSpawnVehicles.m_VehicleList = keep;
        (*traffic->m_RoadMapCars)[far].LineCount = 2;
    }
    // The same point works again once its data is restored, so the refusals above came from the
    // damaged data and not from the place.
    EXPECT_TRUE(traffic->SpawnVehicleAtPoint(far));
    (*traffic->m_RoadMapPedestrian)[far].LineCount = 0;
    EXPECT_FALSE(traffic->SpawnPedestrtianAtPoint(far));
    (*traffic->m_RoadMapPedestrian)[far].LineCount = 1;
    traffic->CiviliansWeightPoints = {};
    // The mixes are handed to sectors when these are built, so clearing the markers takes effect
    // only after a rebuild.
    traffic->BuildSectors();  // no marker: no mix anywhere
    EXPECT_EQ(traffic->PedestrianDistribution(sectors->GetSector(Vector3(12, 0, 125))), nullptr);
    EXPECT_FALSE(traffic->SpawnPedestrtianAtPoint(far));
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 0);
}

// The search stays within the sector of the given position. From z = 199 the point at 200 is only
// 1 away in z but belongs to the next row, so the answer is the one at 175. A position without a
// sidewalk in its sector, or outside the grid, gives -1.
TEST_F(TrafficSpawnTest, TheClosestSidewalkPointIsSearchedInItsOwnSector) {
    EXPECT_EQ(traffic->FindClosestPedestrianPoint(Vector3(20, 0, 104)), 16);  // z = 100, in the same row
    EXPECT_EQ(traffic->FindClosestPedestrianPoint(Vector3(20, 0, 199)), 19);  // 175: 200 lies in the next row
    EXPECT_EQ(traffic->FindClosestPedestrianPoint(Vector3(-450, 0, 0)), -1);  // a sector without sidewalk
    EXPECT_EQ(traffic->FindClosestPedestrianPoint(Vector3(900, 0, 0)), -1);   // outside the grid
}

// A pool at its maximum spawns nothing more instead of failing the tick.
TEST_F(TrafficSpawnTest, AnExhaustedPoolSpawnsNothingMore) {
    traffic->SetEnabled(false);
    GameObject* templ = engine::Templates::Get(content::kNpcHumanTemplate);
    const PoolManager::PoolConfig* config = PoolManager::Instance().GetConfig(templ);
    ASSERT_NE(config, nullptr);
    // Everything but one handed out elsewhere (far off, inactive).
    while (config->ItemsInUse < config->MaximumCount - 1)
        PoolManager::Instance().GetFromPool(templ, Vector3(0, -100, 0), engine::Quaternion::Identity())->SetActive(false);
    traffic->ChangeTrafficDensity(3);
    for (int tick = 0; tick < 3; ++tick) {
        traffic->Tick();
        Frames(25, 0.02f);
    }
    // The density would allow three pedestrians but the pool has one left, so the pool decides.
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 1);
    EXPECT_EQ(traffic->SpawnedNpcs().size(), 1u);
}

TEST_F(TrafficSpawnTest, TheQualityCountsBecomeTheLimits) {
    // Two different numbers, so that mixing up vehicles and pedestrians would show.
    QualityManager::SetCountVehiclesValue(7);
    QualityManager::SetCountPedestriansValue(5);
    traffic->ApplyQualityLimits();
    EXPECT_EQ(traffic->MaxCountVehicles, 7);
    EXPECT_EQ(traffic->MaxCountPedestrians, 5);
}

// Police pressure -> police chase cars: the stars from the relation, one car a tick up to
// CopsPerStar x stars, a pause after the limit; an empty police list spawns nothing.
class PoliceSpawnTest : public TrafficSpawnTest {
protected:
    void SetUp() override {
        TrafficSpawnTest::SetUp();
        GameObject* holder = GameObject::Create("Factions");
        // The holder stays inactive until the relation manager is assigned, so the factions
        // component does not wake without it.
        holder->SetActive(false);
        factions = holder->AddComponent<FactionsManager>();
        factions->m_RelationManager = RelationManager::Load(kRelationManagerResource);
        holder->SetActive(true);
        content::RegisterAutopilotTemplate();
        auto police = std::make_shared<CarList>();
        police->Add(engine::Ref<DrivableVehicle>(engine::Templates::Get(content::kPoliceCarTemplate)->GetComponent<DrivableVehicle>()));
        // Five entries that share one car list through the same pointer, so the star count has no
        // influence on which car is drawn.
        traffic->m_CopsSpawnList.m_Details.assign(
            5, SpawnVehicleList{engine::Ref<GameObject>(engine::Templates::Get(content::kAutopilotTemplate)), police});
        auto* weights = traffic->gameObject().AddComponent<VehicleDriversWeight>();
        weights->DefaultDriver = engine::Ref<DummyDriver>(engine::Templates::Get(content::kDummyDriverTemplate)->GetComponent<DummyDriver>());
        traffic->VehicleDriversWeight = engine::Ref<VehicleDriversWeight>(weights);
        traffic->SetEnabled(false);
        traffic->ChangeTrafficDensity(20);
        // Comes after ChangeTrafficDensity, which sets a limit for pedestrians too and would undo
        // it.
        traffic->MaxCountPedestrians = 0;
    }
    void SetPolice(float value) {
        // The relation can only be changed by an amount, so the difference is passed: from -4 to
        // -10 that is -6. The value drifts back as time passes, so tests set it again shortly
        // before they rely on it.
        factions->ChangePlayerRelations(Faction::Police, value - factions->GetPlayerRelationsValue(Faction::Police));
    }
    // Recognises a police car by the Autopilot among its children and skips references that have
    // become empty. Counting from the list gives a check on the manager's own counter.
    int PoliceCars() const {
        return static_cast<int>(std::count_if(traffic->SpawnedVehicles().begin(), traffic->SpawnedVehicles().end(),
                                              [](const auto& v) { return v && v->template GetComponentInChildren<Autopilot>(); }));
    }
    FactionsManager* factions = nullptr;
};

TEST_F(PoliceSpawnTest, StarsFromThePoliceRelationBringThatManyChaseCars) {
    struct Case {
        float relation;
        int stars;
        // Every two points below zero bring one star: -1.9 is not enough for the first, -2 gives
        // one and -10 gives five. The car limit is the star count times CopsPerStar.
        bool spawns;
    } const cases[] = {{0, 0, false}, {-1.9f, 0, false}, {-2, 1, true}, {-10, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relation);
        SetPolice(c.relation);
        EXPECT_EQ(traffic->CheckCopsSpawn(), c.spawns);
        EXPECT_EQ(traffic->CurrStarsCount(), c.stars);
        EXPECT_EQ(traffic->MaxCopsVehicle(), c.stars * traffic->CopsPerStar);
    }
    int last = 0;
    for (int tick = 0; tick < 6; ++tick) {
        SetPolice(-4);  // two stars, kept up against the calm-down
        traffic->Tick();
        EXPECT_LE(PoliceCars() - last, 1) << "one car a tick at most";
        last = PoliceCars();
        Frames(25, 0.02f);
    }
    // Two stars allow two police cars. The remaining ticks bring no third one, although the
    // general limit of 20 leaves plenty of room.
    EXPECT_EQ(PoliceCars(), 2);
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 2);
    for (const auto& v : traffic->SpawnedVehicles()) {
        Autopilot* pilot = v->GetComponentInChildren<Autopilot>();
        // Ticks that bring no police car may add civilian ones, which have no Autopilot and are
        // passed over.
        if (!pilot) continue;
        EXPECT_TRUE(pilot->IsWorking()) << "the chase runs";
        EXPECT_EQ(pilot->CurrentTactic(), Autopilot::Tactic::Chase);
        EXPECT_NE(v->GetComponentInChildren<DummyDriver>(), nullptr) << "a crew sits in the car";
    }
    // Set again because frames have run since the last time. The refusal then comes from the two
    // cars already out, not from a star lost meanwhile.
    SetPolice(-4);
    EXPECT_FALSE(traffic->CheckCopsSpawn()) << "at the limit";
    // CalmDownCops returns every chase car (two of them next to each other in the list).
    const int civilians = traffic->CurrentVehicleCount() - 2;
    traffic->CalmDownCops();
    EXPECT_EQ(PoliceCars(), 0);
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 0) << "each car freed its slot in the pool";
    // The civilian cars must survive the recall, and neither of two neighbouring police cars may
    // be skipped while entries leave the list.
    EXPECT_EQ(traffic->CurrentVehicleCount(), civilians);
}

TEST_F(PoliceSpawnTest, AnEmptyPoliceListSpawnsNoPoliceCar) {
    const int32_t far = 17;
    // Five stars make a police car due. With an empty list, a null one or no entries at all the
    // spawn fails outright and no civilian car takes its place, although that list is filled.
    SetPolice(-10);
    for (auto& list : {std::make_shared<CarList>(), std::shared_ptr<CarList>()}) {
        for (auto& d : traffic->m_CopsSpawnList.m_Details) d.m_VehicleList = list;
        EXPECT_FALSE(traffic->SpawnVehicleAtPoint(far));
    }
    traffic->m_CopsSpawnList.m_Details.clear();
    EXPECT_FALSE(traffic->SpawnVehicleAtPoint(far)) << "no lists at all: no index -1";
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 0);
    EXPECT_EQ(traffic->CurrentVehicleCount(), 0);
}

// Robot cars: a cool-down of 2 s, the robot car template and its pilot from the game's content.
class RobotCarSpawnTest : public PoliceSpawnTest {
protected:
    void SetUp() override {
        PoliceSpawnTest::SetUp();
        content::BuildTrafficRobots(*traffic);
        // Set before Start is called by hand, because Start stores the value as the one to return
        // to after a fast-spawn area has shortened it.
        traffic->TransformerSpawnCooldown = 2;
        traffic->Start();  // takes the cool-down as its default
        player = GameObject::Create("Player");
        player->SetTag("Player");
        area = GameObject::Create("Area")->AddComponent<FastSpawnArea>();
    }
    // The pointers are plain ones taken from the current list, so the result is good only until a
    // car is returned; tests call it anew after each change.
    std::vector<DrivableVehicle*> RobotCars() const {
        std::vector<DrivableVehicle*> out;
        for (const auto& v : traffic->SpawnedVehicles())
            if (v && v->GetComponentInChildren<TransformerAutopilot>()) out.push_back(v.Get());
        return out;
    }
    // One spawn tick on the far point, a quarter second later.
    bool SpawnOnce() {
        Frames(12, 0.02f);
        // Rotates over the three points that may spawn: with 0, 1, 2 and 3 cars out it picks 17,
        // 18, 19 and 17 again, so that a new car does not land on the one before it.
        return traffic->SpawnVehicleAtPoint(17 + static_cast<int32_t>(traffic->SpawnedVehicles().size() % 3));
    }
    GameObject* player = nullptr;
    FastSpawnArea* area = nullptr;
};

TEST_F(RobotCarSpawnTest, RobotCarsComeInSpellsOfThreeAfterTheirCoolDown) {
    EXPECT_FALSE(traffic->TransformerTurn()) << "the cool-down runs from the start";
    ASSERT_TRUE(SpawnOnce());
    EXPECT_TRUE(RobotCars().empty()) << "a civilian car meanwhile";
    ASSERT_TRUE(FramesUntil(3, 0.02f, [&] { return traffic->TransformerTurn(); }));
    // The turn lasts over several spawns: once the cool-down has run, three robot cars follow one
    // another without a new wait, and only the third one ends the spell.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(SpawnOnce());
    ASSERT_EQ(RobotCars().size(), 3u);
    EXPECT_EQ(traffic->CurrentTransformersCount(), 3);
    for (DrivableVehicle* car : RobotCars()) {
        EXPECT_TRUE(car->GetComponentInChildren<TransformerAutopilot>()->IsWorking()) << "it chases";
        EXPECT_EQ(car->GetComponentInChildren<DummyDriver>(), nullptr) << "no one sits in a robot car";
        const VehicleStatus* status = car->GetVehicleStatus();
        EXPECT_EQ(status->Faction, Faction::Transformer);
        EXPECT_FLOAT_EQ(status->Health.Max, 300) << "the robot's health";
        EXPECT_FLOAT_EQ(status->Health.Current, 300);
    }
    EXPECT_FALSE(traffic->TransformerTurn()) << "three about: the cool-down starts again";
    // Five stars would otherwise call for police cars, so the refusal can only come from the robot
    // cars.
    SetPolice(-10);
    EXPECT_FALSE(traffic->CheckCopsSpawn()) << "no police car while three robot cars are about";
    traffic->ReturnAllVehicles();
    EXPECT_EQ(traffic->CurrentTransformersCount(), 0) << "each car freed its slot";
    EXPECT_EQ(traffic->CurrentVehicleCount(), 0);
    traffic->ResetTransformersSpawnTime();
    // 50 frames of 0.02 s make 1 s, half of the 2 s cool-down.
    Frames(50, 0.02f);
    EXPECT_FALSE(traffic->TransformerTurn()) << "a reset cool-down runs its whole length";
}

TEST_F(RobotCarSpawnTest, ARobotTurnWithThePoliceAfterHimBringsAPoliceRobotCar) {
    ASSERT_TRUE(FramesUntil(3, 0.02f, [&] { return traffic->TransformerTurn(); }));
    // Set after the wait, during which the relation would have drifted back. The turn still yields
    // a robot car, but on the side of the police, and it takes no police slot.
    SetPolice(-4);
    ASSERT_TRUE(SpawnOnce());
    ASSERT_EQ(RobotCars().size(), 1u);
    EXPECT_EQ(RobotCars()[0]->GetVehicleStatus()->Faction, Faction::Police);
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 0) << "a robot car, not a police car";
}

// An empty list and a missing entry end differently. With nothing to draw from, the turn falls
// back to a civilian car; once an empty reference has been drawn, the spawn fails. Neither may
// take a robot slot.
TEST_F(RobotCarSpawnTest, WithoutRobotCarTemplatesARobotTurnBringsTheUsualCar) {
    ASSERT_TRUE(FramesUntil(3, 0.02f, [&] { return traffic->TransformerTurn(); }));
    traffic->TransformerVehiclesPrefab.clear();
    EXPECT_TRUE(SpawnOnce()) << "an empty list: no draw from it, a civilian car";
    EXPECT_TRUE(RobotCars().empty());
    traffic->TransformerVehiclesPrefab = {engine::Ref<GameObject>()};
    EXPECT_FALSE(SpawnOnce()) << "a missing template spawns nothing";
    EXPECT_EQ(traffic->CurrentTransformersCount(), 0);
}

// The player standing in a fast-spawn area makes every car a robot car (up to three); a second
// after he left the scene's cool-down holds again.
TEST_F(RobotCarSpawnTest, AFastSpawnAreaBringsRobotCarsAtOnceWhileThePlayerStaysInIt) {
    auto* playerCollider = player->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
    auto* other = GameObject::Create("Other")->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
    // The trigger callback is called directly, so no physics contact is needed. The first
    // collider's object lacks the Player tag and must have no effect.
    area->OnTriggerStay(*other);
    EXPECT_FALSE(FastSpawnArea::PlayerInArea()) << "only the player counts";
    area->OnTriggerStay(*playerCollider);
    EXPECT_TRUE(FastSpawnArea::PlayerInArea());
    EXPECT_TRUE(traffic->TransformerTurn()) << "the cool-down has not run yet";
    // Shortens the cool-down from 2 to 1 while the player is in the area. The same call brings
    // back the stored value once he has left.
    traffic->UpdateTransformerSpawnRate();
    EXPECT_FLOAT_EQ(traffic->TransformerSpawnCooldown, 1);
    // Each stay counts for one second. It is renewed here because SpawnOnce lets about a quarter
    // of a second pass before it spawns.
    area->OnTriggerStay(*playerCollider);
    ASSERT_TRUE(SpawnOnce());
    EXPECT_EQ(RobotCars().size(), 1u);
    // 55 frames make 1.1 s, just past the second for which the last stay counts.
    Frames(55, 0.02f);
    EXPECT_FALSE(FastSpawnArea::PlayerInArea()) << "a second after the last stay";
    traffic->UpdateTransformerSpawnRate();
    EXPECT_FLOAT_EQ(traffic->TransformerSpawnCooldown, 2) << "the scene's own cool-down again";
}

// Beside the player standing still the pilot lets the car stand up as its robot: the robot keeps
// the car's transformer slot, the car and the pilot go back to their pools, and the robot's own
// return frees the slot.
TEST_F(RobotCarSpawnTest, ARobotCarStandsUpAsItsRobotWhichKeepsItsSlot) {
    ASSERT_TRUE(FramesUntil(3, 0.02f, [&] { return traffic->TransformerTurn(); }));
    ASSERT_TRUE(SpawnOnce());
    ASSERT_EQ(RobotCars().size(), 1u);
    auto* pilot = RobotCars()[0]->GetComponentInChildren<TransformerAutopilot>();
    const int cars = traffic->CurrentVehicleCount();
    // Starts the change into the robot. The slot, the pilot's state and its return to the pool are
    // settled within this call, while the body needs further frames to unfold, so the car count is
    // checked only after the wait.
    pilot->DropPassangers();
    GameObject* robot = pilot->Robot();
    ASSERT_NE(robot, nullptr);
    EXPECT_FALSE(pilot->IsWorking());
    EXPECT_EQ(traffic->CurrentTransformersCount(), 1) << "the slot passed to the robot";
    EXPECT_TRUE(RobotCars().empty()) << "the pilot went back to its pool";
    auto* body = robot->GetComponent<Transformer>();
    ASSERT_TRUE(FramesUntil(6, 0.02f, [&] { return !body->InCarForm() && !body->transformating; }));
    EXPECT_EQ(traffic->CurrentVehicleCount(), cars - 1) << "the car became the robot";
    auto* npc = robot->GetComponent<BaseNPC>();
    ASSERT_NE(npc->CurrentController(), nullptr);
    EXPECT_TRUE(npc->CurrentController()->Enabled()) << "back on its feet, its controller drives it again";
    // The slot now hangs on the robot, so its return has to free it; otherwise robot cars would be
    // blocked for good after a few changes.
    ASSERT_TRUE(PoolManager::Instance().ReturnToPool(robot));
    EXPECT_EQ(traffic->CurrentTransformersCount(), 0);
}

// Pedestrians on the sidewalk street (x = 12): a walk from lane end to lane end, one that stands
// where its sector has no sidewalk, and one that turns back when something blocks its way.
class PedestrianWalkTest : public TrafficSpawnTest {
protected:
    void SetUp() override {
        TrafficSpawnTest::SetUp();
        traffic->SetEnabled(false);  // only the pedestrians placed here
    }
    PedestrianHumanoidController* Walker(int32_t point) {
        // A refused spawn gives null. After a successful one the new pedestrian is the last in the
        // list, which is why back() finds it.
        if (!traffic->SpawnPedestrtianAtPoint(point)) return nullptr;
        return dynamic_cast<PedestrianHumanoidController*>(traffic->SpawnedNpcs().back()->CurrentController());
    }
    static Vector3 At(const BaseControllerNPC* c) { return c->CurrentControlledNpc()->transform().Position(); }
};

TEST_F(PedestrianWalkTest, APedestrianWalksItsLaneAndTakesTheNextSegmentOnArrival) {
    PedestrianHumanoidController* walker = Walker(16);  // z = 100
    ASSERT_NE(walker, nullptr);
    const Vector3 start = At(walker);
    const int32_t firstTo = walker->ToPoint();
    // The walker may set out towards either neighbour, 17 or 15. The sign turns the distance
    // walked positive in both cases.
    const float heading = firstTo > 16 ? 1.0f : -1.0f;
    // At 1.4 m/s 24 s make about 33.6 m: more than one segment of 25 but less than two, so the
    // walker has changed its segment exactly once.
    Seconds(24, 0.02f);  // 1.4 m/s: past the 25 m segment
    EXPECT_EQ(walker->FromPoint(), firstTo) << "arrived, it went on from the point it walked to";
    EXPECT_GT((At(walker).z - start.z) * heading, 25) << "along the street";
    EXPECT_NEAR(At(walker).x, 12, 1.0f) << "on its sidewalk lane";
    EXPECT_TRUE(walker->IsMoving());
}

TEST_F(PedestrianWalkTest, WithoutASidewalkInItsSectorAPedestrianStandsWhereItIs) {
    // Spawned without a route: the one in a sector without sidewalk stands, the other finds its
    // way from the nearest sidewalk point.
    auto spawn = [&](const Vector3& at) {
        // Taken straight from the pool, past the traffic manager, so no route is handed over and
        // the controller has to look for one itself.
        GameObject* o = PoolManager::Instance().GetFromPool(engine::Templates::Get(content::kNpcHumanTemplate), at,
                                                             engine::Quaternion::Identity());
        return o ? dynamic_cast<PedestrianHumanoidController*>(o->GetComponent<BaseNPC>()->CurrentController()) : nullptr;
    };
    // At x = -50 this one is in the column beside the sidewalk at x = 12, so its sector has no
    // point to offer. The other shares its sector with the points at z = 50 and 75.
    PedestrianHumanoidController* stander = spawn(Vector3(-50, 0, 50));
    PedestrianHumanoidController* walker = spawn(Vector3(16, 0, 60));
    ASSERT_NE(stander, nullptr);
    ASSERT_NE(walker, nullptr);
    Seconds(3, 0.02f);
    // Asserted first, since a controller that had not started yet could also stand still without a
    // route.
    ASSERT_TRUE(stander->IsInited);
    EXPECT_EQ(stander->FromPoint(), -1);
    EXPECT_FALSE(stander->IsMoving());
    EXPECT_LT((At(stander) - Vector3(-50, 0, 50)).Magnitude(), 0.2f);
    ASSERT_TRUE(walker->IsInited);
    EXPECT_GE(walker->FromPoint(), 0);
    EXPECT_TRUE(walker->IsMoving());
    EXPECT_GT((At(walker) - Vector3(16, 0, 60)).Magnitude(), 2) << "on its way to the end of its lane";
}

TEST_F(PedestrianWalkTest, ABlockedPedestrianStopsAndAfterFourSecondsWalksBack) {
    PedestrianHumanoidController* walker = Walker(16);
    ASSERT_NE(walker, nullptr);
    const int32_t from = walker->FromPoint(), to = walker->ToPoint();
    Seconds(0.5f, 0.02f);
    // The direction comes from the walker's current target, so the box lands in its way whichever
    // neighbour it chose. Height is dropped to keep the offset level.
    Vector3 ahead = walker->Target() - At(walker);
    ahead.y = 0;
    // A parked car's worth of box across the sidewalk, two metres ahead.
    auto* block = GameObject::Create("Parked");
    block->SetLayer(engine::LayerMask::NameToLayer("SimpleStaticObject"));
    // The centre is 2.5 ahead and the box 1.5 deep along the street, so its near face is 1.75
    // away. Raised by half its height, it rests on the walker's level.
    block->transform().SetPosition(At(walker) + ahead.Normalized() * 2.5f + Vector3(0, 0.75f, 0));
    block->AddComponent<engine::BoxCollider>(Vector3(4, 1.5f, 1.5f));
    Seconds(3, 0.02f);
    EXPECT_FALSE(walker->IsMoving()) << "the sensor sees the car";
    // Less than 4 s have passed since the walker was stopped, so it still holds its old segment.
    EXPECT_EQ(walker->FromPoint(), from);
    EXPECT_LT(walker->CurrentControlledNpc()->NPCRigidbody->Velocity().Magnitude(), 0.2f);
    Seconds(3, 0.02f);
    // Six seconds after the box appeared the wait is over. Turning back swaps the two ends of the
    // segment and does not pick a new one.
    EXPECT_EQ(walker->FromPoint(), to) << "stood more than 4 s: back the way it came";
    EXPECT_EQ(walker->ToPoint(), from);
    // Measured after the turn, so the further 2 units have to come from walking away, for which 3
    // s at 1.4 m/s are enough.
    const float distance = (At(walker) - block->transform().Position()).Magnitude();
    Seconds(3, 0.02f);
    EXPECT_TRUE(walker->IsMoving());
    EXPECT_GT((At(walker) - block->transform().Position()).Magnitude(), distance + 2) << "walking away from it";
}

}  // namespace
