#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "framework/QualityManager.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/SpawnInitialVehicles.h"

using engine::GameObject;

namespace {

class StartVehiclesTest : public vehicle_test::VehicleTest {
protected:
    SpawnInitialVehicles* Start(int vehicles, int positions) {
        GameObject* root = GameObject::Create("Start");
        root->SetActive(false);
        auto* start = root->AddComponent<SpawnInitialVehicles>();
        for (int i = 0; i < positions; ++i) {
            GameObject* at = GameObject::Create("Position", &root->transform());
            at->transform().SetPosition({i * 8.0f, 0.2f, 0});
            start->spawnPositions.emplace_back(&at->transform());
        }
        for (int i = 0; i < vehicles; ++i) start->vehicles.emplace_back(engine::Templates::Get(content::kSedanTemplate));
        start->OnSpawned = [this](GameObject&, size_t index) { indices.push_back(index); };
        root->SetActive(true);
        return start;
    }
    std::vector<size_t> indices;
};

// After the two waits one vehicle a second, each held still for its first second, at its place.
TEST_F(StartVehiclesTest, VehiclesComeOneASecondHeldStillAtFirst) {
    SpawnInitialVehicles* start = Start(3, 3);
    Seconds(2.2f);
    EXPECT_TRUE(start->Spawned().empty());
    Seconds(0.2f);
    ASSERT_EQ(start->Spawned().size(), 1u);
    GameObject* first = start->Spawned()[0].Get();
    EXPECT_TRUE(first->GetComponent<engine::Rigidbody>()->IsKinematic());
    EXPECT_NEAR(first->transform().Position().x, 0, 0.1f);
    Seconds(1);
    EXPECT_FALSE(first->GetComponent<engine::Rigidbody>()->IsKinematic());
    ASSERT_EQ(start->Spawned().size(), 2u);
    EXPECT_NEAR(start->Spawned()[1]->transform().Position().x, 8, 0.1f);
    Seconds(2);
    EXPECT_TRUE(start->Done());
    EXPECT_EQ(indices, (std::vector<size_t>{0, 1, 2}));
}

// More vehicles than places: the ones without a place are left out (no crash, logged).
TEST_F(StartVehiclesTest, NoMoreVehiclesThanPositions) {
    SpawnInitialVehicles* start = Start(4, 2);
    Seconds(6);
    EXPECT_TRUE(start->Done());
    EXPECT_EQ(start->Spawned().size(), 2u);
    EXPECT_EQ(indices, (std::vector<size_t>{0, 1}));
}

// The pool hands back a traffic car as its driver left it (on its wheels, torque and steering on,
// moving); dropped on a parking place it must stand there, not drive off once let go.
TEST_F(StartVehiclesTest, ACarHandedBackWhileDrivingStaysOnItsParkingPlace) {
    DrivableCar* traffic = TakeCar(content::kSedanTemplate, {60, 0.2f, 60});
    Steps(20);
    DriveLikeTraffic(*traffic);
    ASSERT_GT(traffic->MainRigidbody()->Velocity().Magnitude(), 2.0f) << "the fixture's car should be driving";
    ASSERT_TRUE(Pool().ReturnToPool(&traffic->gameObject()));

    SpawnInitialVehicles* start = Start(1, 1);
    Seconds(2.4f);
    ASSERT_EQ(start->Spawned().size(), 1u);
    ASSERT_EQ(start->Spawned()[0].Get(), &traffic->gameObject()) << "the pool should hand the same car back";
    Seconds(5);  // well past its first second held still
    const engine::Vector3 at = traffic->transform().Position();
    EXPECT_LT(engine::Vector3(at.x, 0, at.z).Magnitude(), 0.3f) << "it stays on its parking place";
    EXPECT_LT(traffic->MainRigidbody()->Velocity().Magnitude(), 0.1f);
}

}  // namespace

namespace {

// The drops draw from their own stream: the rest of the game's random sequence is the same with or
// without them, so when they come never shifts the traffic.
TEST_F(StartVehiclesTest, DropsLeaveTheGlobalRandomStreamAlone) {
    engine::Random::InitState(7);
    engine::RandomGenerator expected(7);
    Start(3, 3);
    Seconds(5);
    EXPECT_EQ(engine::Random::GetState(), expected.GetState());
}

// After the first wait the settings' traffic numbers are the start's.
TEST_F(StartVehiclesTest, TheSettingsHoldTheStartTrafficLimits) {
    QualityManager::SetCountPedestriansValue(3);
    QualityManager::SetCountVehiclesValue(3);
    Start(0, 0);
    Seconds(0.6f);
    EXPECT_EQ(QualityManager::CountPedestrians(), SpawnInitialVehicles::kStartPedestrians);
    EXPECT_EQ(QualityManager::CountVehicles(), SpawnInitialVehicles::kStartVehicles);
}

}  // namespace
