// The game scene's traffic: the spawner fills the open world up to its limits with cars driven by
// TrafficDriver along the streets and pedestrians walking the sidewalks.
#include <gtest/gtest.h>

#include <cmath>

#include "city/TrafficLight.h"
#include "city/TrafficManager.h"
#include "city/BaseNPC.h"
#include "city/PedestrianHumanoidController.h"
#include "city/TrafficDriver.h"
#include "vehicles/DrivableVehicle.h"
#include "content/CityTraffic.h"
#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace {

// Loads the whole game scene and lets its own spawner work, checking first the road map and its
// lights, then the spawn counts, then how the spawned cars and pedestrians move. Counts are
// sampled on every frame of the filling phase, so a brief overshoot is caught as well as a wrong
// final number. Start positions are then stored by index beside copies of the spawned lists, and
// after 12 s each entry that is still active is compared with its own start. The scenes have to be
// registered before the test body loads one.
class TrafficScenarioTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterScenes();
    }
    // Resource overrides are cleared here so that they do not carry over into the next test; the
    // base teardown runs last, mirroring the set-up order.
    void TearDown() override {
        engine::Resources::ClearOverrides();
        WorldTest::TearDown();
    }
};

TEST_F(TrafficScenarioTest, TheSpawnerFillsTheStreetsAndSidewalksUpToItsLimits) {
    world().Scenes().LoadScene(content::kGameScene);
    Frames(5, 0.02f);
    ASSERT_TRUE(TrafficManager::IsInitialized());
    TrafficManager& traffic = TrafficManager::Instance();
    ASSERT_NE(traffic.m_RoadMapCars, nullptr);
    EXPECT_GT(traffic.m_RoadMapCars->Count(), 100);
    auto lights = engine::FindObjectsOfType<TrafficLight>();
    size_t crossroads = 0;
    // A point with three or more links counts as a crossroad: a dead end has one link and a plain
    // stretch or bend two. The comparison adds 1 or 0 to the sum.
    for (const RoadMapPoint& p : *traffic.m_RoadMapCars) crossroads += p.links.size() >= 3;
    EXPECT_GT(crossroads, 50u);
    EXPECT_EQ(lights.size(), 2 * crossroads) << "a pair at each crossroad";
    EXPECT_FALSE(traffic.SectorToRoadPoints().empty());
    EXPECT_FALSE(traffic.SectorToSidewalkPoints().empty());

    // The open world's limits (4 and 4) come after its delay; one car and one pedestrian a tick.
    EXPECT_EQ(traffic.CurrentVehicleCount(), 0);
    // 500 frames of 0.02 s give the spawner 10 s, which has to cover both the delay and the
    // filling. The peaks are kept because the final count alone would hide a moment with five
    // cars.
    int worstCars = 0, worstPeople = 0;
    for (int i = 0; i < 500; ++i) {
        Frames(1, 0.02f);
        worstCars = std::max(worstCars, traffic.CurrentVehicleCount());
        worstPeople = std::max(worstPeople, traffic.CurrentPedestrianCount());
    }
    EXPECT_EQ(traffic.MaxCountVehicles, 4);
    EXPECT_EQ(traffic.MaxCountPedestrians, 4);
    EXPECT_LE(worstCars, 4);
    EXPECT_LE(worstPeople, 4);
    ASSERT_EQ(traffic.CurrentVehicleCount(), 4);
    ASSERT_EQ(static_cast<int>(traffic.SpawnedVehicles().size()), 4);
    EXPECT_EQ(traffic.CurrentPedestrianCount(), 4);

    // These are copies, so index i keeps meaning the same car even if the manager changes its own
    // list during the 12 s run.
    std::vector<engine::Ref<DrivableVehicle>> cars = traffic.SpawnedVehicles();
    std::vector<engine::Vector3> start;
    for (const auto& c : cars) start.push_back(c->transform().Position());
    std::vector<engine::Ref<BaseNPC>> people = traffic.SpawnedNpcs();
    std::vector<engine::Vector3> peopleStart;
    for (const auto& n : people) peopleStart.push_back(n->transform().Position());
    Seconds(12, 0.02f);
    int moved = 0, onStreet = 0, alive = 0;
    for (size_t i = 0; i < cars.size(); ++i) {
        DrivableVehicle* car = cars[i].Get();
        // A car may have been destroyed or switched off in the meantime; it is left out of both
        // the moved and the on-street counts.
        if (!car || !car->gameObject().ActiveInHierarchy()) continue;
        ++alive;
        const engine::Vector3 at = car->transform().Position();
        if ((at - start[i]).Magnitude() > 15) ++moved;
        // On a street: near an east-west or a north-south centre line (every 100 from -400).
        auto nearLine = [](float v) { return std::fabs(std::remainder(v, 100.0f)) < 9; };
        // The remainder is taken to the nearest multiple of 100, so both sides of a line count:
        // 192 gives -8 and passes, 150 gives 50 in size and does not. One coordinate near a line
        // is enough, since a car on a street is free along the other axis.
        if (nearLine(at.x) || nearLine(at.z)) ++onStreet;
        EXPECT_GT(at.y, -1) << "no car falls through the city";
        EXPECT_NE(car->GetComponentInChildren<TrafficDriver>(), nullptr);
    }
    // Integer division rounds down: with three cars left, one that went more than 15 units is
    // enough, so some may stand still.
    EXPECT_GE(moved, alive / 2);
    EXPECT_EQ(onStreet, alive);
    int walked = 0;
    for (size_t i = 0; i < people.size(); ++i) {
        BaseNPC* npc = people[i].Get();
        if (!npc || !npc->gameObject().ActiveInHierarchy()) continue;
        // The cast gives null both for a missing controller and for one of another kind, so either
        // case fails here.
        EXPECT_NE(dynamic_cast<PedestrianHumanoidController*>(npc->CurrentController()), nullptr);
        if ((npc->transform().Position() - peopleStart[i]).Magnitude() > 5) ++walked;
        const int32_t near = traffic.FindClosestPedestrianPointFullSearch(npc->transform().Position());
        ASSERT_GE(near, 0);
    }
    EXPECT_GE(walked, 2) << "pedestrians walk their sidewalks";
}

}  // namespace
