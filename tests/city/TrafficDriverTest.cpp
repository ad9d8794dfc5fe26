#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "city/TrafficDriver.h"
#include "city/TrafficManager.h"
#include "engine/core/Resources.h"
#include "content/Templates.h"
#include "content/VehicleTemplates.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"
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
    TrafficDriver* driver = traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), 0, 1, 1);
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

// Taking a traffic car: once the player's controller drives it, its traffic driver lets go and
// leaves; the car stays (it would otherwise keep driving its lane with the player in it).
TEST_F(TrafficDriverTest, ADriverLeavesTheCarThePlayerTakes) {
    TrafficDriver* driver = traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), 0, 1, 1);
    ASSERT_NE(driver, nullptr);
    engine::Ref<TrafficDriver> left(driver);
    engine::Ref<DrivableVehicle> car(driver->Vehicle());
    ASSERT_TRUE(car.Get());
    Steps(50);
    EXPECT_TRUE(left.Get() && left->IsControlled) << "drives while nobody takes the car";
    car->Drive(nullptr);
    ASSERT_TRUE(car->controller) << "the player's controller drives it";
    Steps(2);
    EXPECT_FALSE(left.Get()) << "the traffic driver left";
    ASSERT_TRUE(car.Get());
    EXPECT_TRUE(car->gameObject().ActiveInHierarchy()) << "the car is the player's now";
}

TEST_F(TrafficDriverTest, ACarInTheAirGetsNoInputButStillLeavesTheActiveSectors) {
    TrafficDriver* driver = traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), 0, 1, 1);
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

// A car spawned at a red light (its blocker in the look-ahead trigger) starts at rest and, while
// blocked, honks first after 3 s, then every 3 to 15 s.
TEST_F(TrafficDriverTest, ACarSpawnedAtARedLightStartsAtRestAndHonksEveryThreeToFifteenSeconds) {
    TrafficDriver::SetUpPseudoObstacleLayer();  // the blocker stands before any driver wakes
    GameObject* blocker = GameObject::Create("Blocker");
    blocker->SetLayer(TrafficDriver::PseudoObstacleLayerNumber);
    // A metre before the sedan's front bumper (4.4 long, centred on the spawn point), where the
    // look-ahead box starts: a blocker over the bonnet would stand inside the car, not before it.
    blocker->transform().SetPosition({0, 1, 3.2f});
    blocker->AddComponent<engine::BoxCollider>(Vector3{14, 2, 0.5f});
    TrafficDriver* driver = traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), 0, 1, 1);
    ASSERT_NE(driver, nullptr);
    driver->SetCruiseVel(40);
    ASSERT_TRUE(FramesUntil(1.5f, 0.02f, [&] { return !driver->CalculatingStartSpeed(); }));
    EXPECT_LT(driver->RootBody->Velocity().Magnitude(), 0.2f) << "at rest, not at the cruise speed";
    std::vector<float> honks;
    float t = 0;
    int count = driver->KlaxonCount();
    while (t < 60) {
        Steps(1);
        t += 0.02f;
        if (driver->KlaxonCount() != count) honks.push_back(t);
        count = driver->KlaxonCount();
    }
    ASSERT_GE(honks.size(), 4u);
    EXPECT_NEAR(honks[0], 3, 0.1f) << "the first honk after 3 s of blocking";
    for (size_t i = 1; i < honks.size(); ++i) {
        EXPECT_GE(honks[i] - honks[i - 1], 3 - 0.03f) << i;
        EXPECT_LE(honks[i] - honks[i - 1], 15 + 0.03f) << i;
    }
}

// A car spawned behind another of exactly its heading starts at that car's speed, not at its
// own cruise speed.
TEST_F(TrafficDriverTest, ACarSpawnedBehindAnotherStartsAtItsSpeed) {
    TrafficDriver* driver = traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), 0, 1, 1);
    ASSERT_NE(driver, nullptr);
    driver->SetCruiseVel(40);
    // Ahead: a small body of the same heading inside the look-ahead trigger, above the car's roof.
    const engine::Bounds look = driver->Trigger()->GetBounds();
    GameObject* ahead = GameObject::Create("Ahead");
    ahead->transform().SetPositionAndRotation({look.center.x, look.Max().y - 0.2f, look.center.z},
                                               driver->RootBody->transform().Rotation());
    auto* body = ahead->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetConstraints(engine::kFreezeRotation);
    ahead->AddComponent<engine::BoxCollider>(Vector3{0.2f, 0.2f, 0.2f});
    ahead->AddComponent<DrivableVehicle>();
    const Vector3 speed = driver->RootBody->transform().Forward() * 5;
    body->SetVelocity(speed);
    ASSERT_TRUE(FramesUntil(1.5f, 0.02f, [&] { return !driver->CalculatingStartSpeed(); }));
    EXPECT_LT((driver->RootBody->Velocity() - speed).Magnitude(), 0.5f);
}

// Without anything ahead the routine gives up after 1 s and starts the car at its cruise speed.
TEST_F(TrafficDriverTest, ACarWithNothingAheadStartsAtItsCruiseSpeedAfterOneSecond) {
    TrafficDriver* driver = traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), 0, 1, 1);
    ASSERT_NE(driver, nullptr);
    driver->SetCruiseVel(36);
    Steps(45);
    EXPECT_TRUE(driver->CalculatingStartSpeed()) << "still waiting at 0.9 s";
    ASSERT_TRUE(FramesUntil(0.3f, 0.02f, [&] { return !driver->CalculatingStartSpeed(); }));
    EXPECT_NEAR(driver->RootBody->Velocity().Magnitude(), 10, 1.0f);
}

// Plays another driver's inputs of the same frame on its own car.
class FollowInputs : public engine::Behaviour {
public:
    engine::Ref<TrafficDriver> source;
    TrafficCarControls controls;
    void Update() override {
        if (TrafficDriver* d = source.Get()) controls.Apply(d->LastInput());
    }
};

// Everything a driver does to its car each frame goes through its inputs: a twin car on a parallel,
// bending street that only replays them follows the driven car, so a push left out of the inputs
// (or the replay) shows as drift.
TEST_F(TrafficDriverTest, ReplayingADriversInputsMovesATwinCarTheSameWay) {
    constexpr float kApart = 150;
    for (int street = 0; street < 2; ++street) {
        const int32_t first = traffic->m_RoadMapCars->Count();
        const Vector3 points[] = {{0, 0, -150}, {0, 0, -110}, {25, 0, -60}, {60, 0, -20}};
        for (int i = 0; i < 4; ++i) {
            RoadMapPoint p;
            p.Point = points[i] + Vector3(street * kApart - 75, 0, 0);
            if (i > 0) p.links.push_back({first + i - 1, 0.5f});
            if (i < 3) p.links.push_back({first + i + 1, 0.5f});
            p.LineCount = 2;
            traffic->m_RoadMapCars->Add(p);
        }
    }
    TrafficDriver* driven = traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), 4, 5, 1);
    TrafficDriver* twin = traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), 8, 9, 1);
    ASSERT_TRUE(driven && twin);
    driven->SetCruiseVel(40);
    twin->SetCruiseVel(40);
    engine::Rigidbody* a = driven->RootBody.Get();
    engine::Rigidbody* b = twin->RootBody.Get();
    ASSERT_TRUE(FramesUntil(3, 0.02f, [&] { return !driven->CalculatingStartSpeed() && !twin->CalculatingStartSpeed(); }));
    Steps(5);
    const Vector3 offset(kApart, 0, 0);
    ASSERT_LT((b->transform().Position() - a->transform().Position() - offset).Magnitude(), 0.01f);

    auto* follow = GameObject::Create("Follow")->AddComponent<FollowInputs>();
    follow->source = driven;
    follow->controls.Bind(b);
    twin->DeInit();
    engine::Destroy(twin);
    const Vector3 start = a->transform().Position();
    float worst = 0;
    for (int i = 0; i < 500; ++i) {
        Steps(1);
        worst = std::max(worst, (b->transform().Position() - a->transform().Position() - offset).Magnitude());
    }
    EXPECT_GT(a->transform().Position().x - start.x, 5) << "the lane bends, so the driver steered";
    EXPECT_LT(worst, 0.05f);
    EXPECT_LT(Vector3::Angle(a->transform().Forward(), b->transform().Forward()), 0.5f);
}

}  // namespace
