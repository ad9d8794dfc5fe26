// The vehicles' calls into the police, the HUD feed and the sector grid, in the game scene.
#include <gtest/gtest.h>

#include "tests/content/StartVehiclesWait.h"

#include <span>
#include <string>

#include "city/FactionsManager.h"
#include "city/TrafficDriver.h"
#include "common/DamageType.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/PoolManager.h"
#include "tests/content/GameSceneFixture.h"
#include "ui/InGameLogManager.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleStatus.h"

namespace {
using engine::GameObject;
using engine::Vector3;

// The tests call the vehicle and faction code directly and read the outcome through these helpers,
// with no weapons or key presses involved.
class VehicleJoinsScenario : public testing_support::GameSceneScenario {
protected:
    void SetUp() override {
        GameSceneScenario::SetUp();
        pim = PlayerInteractionsManager::Instance();
        ASSERT_NE(pim, nullptr);
        player = pim->Player.Get();
        ASSERT_NE(player, nullptr);
        // Police() goes through an Instance() that returns a reference, so the manager has to
        // exist before a test asks for the value.
        ASSERT_TRUE(FactionsManager::IsInitialized());
    }
    // Parked cars only: traffic cars leave the world through their drivers.
    std::vector<DrivableCar*> ParkedCars() {
        // Only the first n entries are filled in and read.
        DrivableCar* inUse[64] = {};
        const int n = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
        std::vector<DrivableCar*> out;
        for (int i = 0; i < n; ++i)
            if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true)) out.push_back(inUse[i]);
        return out;
    }
    static float Police() { return FactionsManager::Instance().GetPlayerRelationsValue(Faction::Police); }
    // Calls the damage handler directly at the vehicle's own position, so a test varies only who
    // hits and how hard.
    static void Hit(VehicleStatus& status, HitEntity* by, float damage) {
        status.OnHit(DamageType::Bullet, by, damage, status.transform().Position(), Vector3::Forward(), 0);
    }

    PlayerInteractionsManager* pim = nullptr;
    HitEntity* player = nullptr;
};

TEST_F(VehicleJoinsScenario, ThePlayersHitsOnADrivenCarAndItsWreckRaiseThePolicePressure) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    std::vector<DrivableCar*> cars = ParkedCars();
    ASSERT_FALSE(cars.empty());
    // An empty parked car is no one's victim.
    Hit(*cars[0]->GetVehicleStatus(), player, 1);
    // Asserted, not just expected, because the later values of -1 and -2 are counted from this
    // zero.
    ASSERT_EQ(Police(), 0);

    auto* driver = GameObject::Create("Driver")->AddComponent<HitEntity>();
    driver->Faction = Faction::Civilian;
    DrivableCar* driven = cars[0];
    // Wrecking may destroy the car, and this reference can be tested afterwards where the raw
    // pointer could not.
    engine::Ref<DrivableCar> drivenRef(driven);
    // Setting the field is enough to make the car count as driven; nobody is seated in it.
    driven->CurrentDriver = driver;
    VehicleStatus* status = driven->GetVehicleStatus();
    ASSERT_NE(status, nullptr);
    auto* stranger = GameObject::Create("Stranger")->AddComponent<HitEntity>();
    // Same car, same driver and same damage as the player's hit below, so only the one who hits
    // differs.
    Hit(*status, stranger, 1);
    EXPECT_EQ(Police(), 0) << "another's hit is no crime of the player";
    Hit(*status, player, 1);
    EXPECT_EQ(Police(), -1) << "the driver was attacked";
    Hit(*status, player, 1);
    EXPECT_EQ(Police(), -1) << "one victim counts once";

    // Far more damage than the hits before. The attack on the driver is already counted, so the
    // step from -1 to -2 comes from the wreck alone.
    Hit(*status, player, 1e6f);
    // The order matters: status belongs to the car, so it is read only once the car is known to
    // exist and be active.
    EXPECT_TRUE(!drivenRef || !drivenRef->gameObject().ActiveInHierarchy() || status->IsDead()) << "the car was wrecked";
    EXPECT_EQ(Police(), -2) << "destroying a driven car is a crime";
}

TEST_F(VehicleJoinsScenario, EnteringACarPostsItsModelToTheFeed) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    std::vector<DrivableCar*> cars = ParkedCars();
    ASSERT_FALSE(cars.empty());
    DrivableCar* car = cars[0];
    const std::string model = car->ModelName();
    ASSERT_NE(model, "None") << "the game's cars have specifics";
    pim->InstantEnterVehicle(car, false);
    ASSERT_TRUE(pim->inVehicle);
    // Polled each frame for up to 2 s, about 120 frames, because the line may not be on screen at
    // once. One sighting is enough, and the whole text must equal the model name.
    bool shown = FramesUntil(2.0f, 1.0f / 60.0f, [&] {
        for (engine::Text* text : InGameLogManager::Instance().Shown())
            if (text->GetText() == model) return true;
        return false;
    });
    EXPECT_TRUE(shown) << "the feed shows \"" << model << "\"";
}

TEST_F(VehicleJoinsScenario, AParkedCarStaysNearThePlayerAndIsDespawnedFarAway) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    std::vector<DrivableCar*> cars = ParkedCars();
    ASSERT_FALSE(cars.empty());
    // The car may be destroyed by the end, so it is held by a reference that can be checked before
    // each use.
    engine::Ref<DrivableCar> car(cars[0]);
    car->transform().SetPosition(player->transform().Position() + Vector3(6, 0, 0));
    // Both halves wait the same 11 s, 550 steps of 0.02, so the distance to the player is what
    // decides the outcome.
    Seconds(11, 0.02f);
    ASSERT_TRUE(car);
    EXPECT_TRUE(car->gameObject().ActiveInHierarchy()) << "a car in the active sectors stays";
    car->transform().SetPosition({9000, 0.1f, 9000});
    Seconds(11, 0.02f);
    // Either result counts as despawned: the object is gone, or it is kept but inactive. The null
    // check has to come first.
    EXPECT_TRUE(!car || !car->gameObject().ActiveInHierarchy()) << "the far car went back to its pool";
}

}  // namespace
