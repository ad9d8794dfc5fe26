// The game scene's parked cars: one of each kind in turn at every parking place, parked on their
// substrate, and drivable from the controls' throttle axis.
#include <gtest/gtest.h>

#include "tests/content/StartVehiclesWait.h"

#include "city/TrafficDriver.h"

#include <set>

#include "content/CityBuilder.h"
#include "content/Scenes.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "framework/PoolManager.h"
#include "tests/support/WorldFixture.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {

class ParkedCarsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2, 0.02f);
    }
    void TearDown() override {
        engine::VirtualInput::UnregisterVirtualAxis("Vertical");
        WorldTest::TearDown();
    }
};

TEST_F(ParkedCarsTest, EveryParkingPlaceHoldsACarAndOneCanBeDrivenAway) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    engine::GameObject* places = engine::GameObject::Find(content::kParkingObject);
    ASSERT_NE(places, nullptr);
    DrivableCar* inUse[64] = {};
    const int all = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
    // The traffic's cars and the rewarded car come from the same pool: only the parked ones count here.
    DrivableCar* cars[64] = {};
    int n = 0;
    for (int i = 0; i < all; ++i)
        if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true) && !inUse[i]->gameObject().CompareTag("SpawnerVehicle")) cars[n++] = inUse[i];
    ASSERT_EQ(n, places->transform().ChildCount());
    std::set<std::string> kinds;
    for (int i = 0; i < n; ++i) {
        kinds.insert(PoolManager::Instance().PrefabOf(&cars[i]->gameObject())->Name());
        EXPECT_TRUE(cars[i]->VehicleSubstrateColider->ActiveSelf());
    }
    EXPECT_EQ(kinds.size(), content::CarTemplateNames().size());
    Frames(100, 0.02f);
    DrivableCar* car = cars[0];
    const engine::Vector3 parked = car->transform().Position();
    EXPECT_NEAR(parked.y, places->transform().GetChild(0)->Position().y, 0.3f);  // on the ground
    car->Drive(PlayerInteractionsManager::Instance()->Player.Get());
    ASSERT_NE(car->controller.Get(), nullptr);
    engine::VirtualInput::SetAxis("Vertical", 1);  // the HUD's move stick holds the name
    Frames(100, 0.02f);
    EXPECT_GT(car->Speed(), 15);
    EXPECT_GT(engine::Vector3::Distance(car->transform().Position(), parked), 5);
}

}  // namespace
