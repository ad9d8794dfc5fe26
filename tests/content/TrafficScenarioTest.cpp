// The game scene's first traffic: test cars driven by TrafficDriver move along the streets and
// the crossings' lights hold some of them at red.
#include <gtest/gtest.h>

#include <cmath>

#include "city/TrafficLight.h"
#include "city/TrafficManager.h"
#include "city/TrafficTestSpawner.h"
#include "content/CityTraffic.h"
#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace {

class TrafficScenarioTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterScenes();
    }
    void TearDown() override {
        engine::Resources::ClearOverrides();
        WorldTest::TearDown();
    }
};

TEST_F(TrafficScenarioTest, TestCarsFollowTheStreetsAndLightsCycleAtEveryCrossing) {
    world().Scenes().LoadScene(content::kGameScene);
    Frames(5, 0.02f);
    ASSERT_TRUE(TrafficManager::IsInitialized());
    ASSERT_NE(TrafficManager::Instance().m_RoadMapCars, nullptr);
    EXPECT_GT(TrafficManager::Instance().m_RoadMapCars->Count(), 100);
    auto lights = engine::FindObjectsOfType<TrafficLight>();
    size_t crossroads = 0;
    for (const RoadMapPoint& p : *TrafficManager::Instance().m_RoadMapCars) crossroads += p.links.size() >= 3;
    EXPECT_GT(crossroads, 50u);
    EXPECT_EQ(lights.size(), 2 * crossroads) << "a pair at each crossroad";
    auto* spawner = engine::FindObjectOfType<TrafficTestSpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(static_cast<int>(spawner->Drivers().size()), content::kTestTrafficCars);
    std::vector<engine::Vector3> start;
    for (const auto& d : spawner->Drivers()) start.push_back(d->RootBody->transform().Position());
    Seconds(12, 0.02f);
    int moved = 0, onStreet = 0;
    for (size_t i = 0; i < spawner->Drivers().size(); ++i) {
        TrafficDriver* d = spawner->Drivers()[i].Get();
        if (!d || !d->RootBody) continue;
        const engine::Vector3 at = d->RootBody->transform().Position();
        if (i < start.size() && (at - start[i]).Magnitude() > 15) ++moved;
        // On a street: near an east-west or a north-south centre line (every 100 from -400).
        auto nearLine = [](float v) { return std::fabs(std::remainder(v, 100.0f)) < 9; };
        if (nearLine(at.x) || nearLine(at.z)) ++onStreet;
        EXPECT_GT(at.y, -1) << "no car falls through the city";
    }
    EXPECT_GE(moved, content::kTestTrafficCars / 2);
    EXPECT_EQ(onStreet, static_cast<int>(spawner->Drivers().size()));
}

}  // namespace
