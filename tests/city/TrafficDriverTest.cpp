#include <gtest/gtest.h>

#include <memory>

#include "city/TrafficManager.h"
#include "city/TrafficTestSpawner.h"
#include "content/Templates.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "framework/PoolManager.h"
#include "framework/SectorManager.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// A straight two-lane street along +z on flat ground, 4 points 40 apart, and a Sedan on it.
class TrafficDriverTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterTemplates();
        GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        auto* ground = GameObject::Create("Ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Terrain"));
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>(Vector3{400, 1, 400});
        traffic = GameObject::Create("Traffic")->AddComponent<TrafficManager>();
        auto map = std::make_shared<RoadMap>();
        for (int i = 0; i < 4; ++i) {
            RoadMapPoint p;
            p.Point = Vector3(0, 0, static_cast<float>(i) * 40);
            if (i > 0) p.links.push_back({i - 1, 0.5f});
            if (i < 3) p.links.push_back({i + 1, 0.5f});
            p.LineCount = 2;
            map->Add(p);
        }
        traffic->m_RoadMapCars = map;
    }
    void Steps(int n) { Frames(n, 0.02f); }
    TrafficManager* traffic = nullptr;
};

TEST_F(TrafficDriverTest, ADriverFollowsItsLaneAndStopsAtAnActiveBlocker) {
    TrafficDriver* driver = TrafficTestSpawner::SpawnCar(content::kSedanTemplate, 0, 1, 1);
    ASSERT_NE(driver, nullptr);
    driver->SetCruiseVel(30);
    engine::Rigidbody* body = driver->RootBody.Get();
    ASSERT_NE(body, nullptr);
    // A red light's blocker across the street at z = 60.
    GameObject* blocker = GameObject::Create("Blocker");
    blocker->SetLayer(TrafficDriver::PseudoObstacleLayerNumber);
    blocker->transform().SetPosition({0, 1, 60});
    blocker->AddComponent<engine::BoxCollider>(Vector3{14, 2, 0.5f});
    Steps(1000);
    const Vector3 at = body->transform().Position();
    EXPECT_GT(at.z, 40) << "drove on along the street";
    EXPECT_LT(at.z, 60) << "stopped before the blocker";
    EXPECT_NEAR(at.x, 2.0f, 1.0f) << "on lane 1, right of travel";
    EXPECT_TRUE(driver->RoadBlocked());
    EXPECT_LT(body->Velocity().Magnitude(), 1.5f);
    EXPECT_EQ(driver->AccelerationImitation(), 0) << "a blocked car's smoothing resets";
    blocker->SetActive(false);  // green
    Steps(400);
    EXPECT_GT(body->transform().Position().z, 62) << "goes on once the light turns";
}

TEST_F(TrafficDriverTest, ACarInTheAirGetsNoInputButStillLeavesTheActiveSectors) {
    TrafficDriver* driver = TrafficTestSpawner::SpawnCar(content::kSedanTemplate, 0, 1, 1);
    ASSERT_NE(driver, nullptr);
    engine::Ref<GameObject> car(&driver->RootBody->gameObject());
    driver->RootBody->transform().SetPosition({0, 60, 0});  // falling
    driver->Vehicle()->OnGround = false;
    Steps(3);
    EXPECT_EQ(driver->Steer(), 0);
    // The sector grid is far away: the car is outside the active sectors from the start.
    auto* sectors = GameObject::Create("Sectors");
    sectors->transform().SetPosition({5000, 0, 5000});
    sectors->AddComponent<SectorManager>();
    Steps(40);
    EXPECT_TRUE(!car.Get() || !car->ActiveInHierarchy()) << "handed back while in the air";
}

}  // namespace
