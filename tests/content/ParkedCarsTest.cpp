// The game scene's parked cars: one of each kind in turn at every parking place, parked on their
// substrate, the far ones despawned, and drivable from the controls' throttle axis.
#include <gtest/gtest.h>

#include "city/TrafficDriver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/CityBuilder.h"
#include "content/Scenes.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "framework/PoolManager.h"
#include "framework/SectorManager.h"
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
    // The traffic's cars come from the same pool: only the parked ones count here.
    static int ParkedCars(DrivableCar* (&cars)[64]) {
        DrivableCar* inUse[64] = {};
        const int all = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
        int n = 0;
        for (int i = 0; i < all; ++i)
            if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true)) cars[n++] = inUse[i];
        return n;
    }
};

TEST_F(ParkedCarsTest, EveryParkingPlaceHoldsACarAndOneCanBeDrivenAway) {
    engine::GameObject* places = engine::GameObject::Find(content::kParkingObject);
    ASSERT_NE(places, nullptr);
    // The places in the active sectors keep their cars; the others were despawned.
    DrivableCar* cars[64] = {};
    const int n = ParkedCars(cars);
    SectorManager& sectors = SectorManager::Instance();
    int near = 0;
    for (int i = 0; i < places->transform().ChildCount(); ++i)
        if (sectors.IsInActiveSector(places->transform().GetChild(i)->Position())) ++near;
    ASSERT_GE(near, 1);
    ASSERT_EQ(n, near);
    const std::vector<std::string>& kinds = content::CarTemplateNames();
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(cars[i]->VehicleSubstrateColider->ActiveSelf());
        const std::string kind = PoolManager::Instance().PrefabOf(&cars[i]->gameObject())->Name();
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    }
    Frames(100, 0.02f);
    DrivableCar* car = cars[0];
    const engine::Vector3 parked = car->transform().Position();
    EXPECT_NEAR(parked.y, places->transform().GetChild(0)->Position().y, 0.3f);  // on the ground
    car->Drive(PlayerInteractionsManager::Instance()->Player.Get());
    ASSERT_NE(car->controller.Get(), nullptr);
    engine::VirtualInput::RegisterAxis("Vertical")->Update(1);
    Frames(100, 0.02f);
    EXPECT_GT(car->Speed(), 15);
    EXPECT_GT(engine::Vector3::Distance(car->transform().Position(), parked), 5);
}

}  // namespace
