#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "city/Autopilot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/WorldFixture.h"

namespace {

using Hits = Autopilot::SensorHits;

class AutopilotTest : public testing_support::WorldTest {};

// The wheel lock falls with speed to none at 1.2 x the top speed and never turns over past it; a
// top speed of 0 gives no lock instead of a division by 0.
TEST_F(AutopilotTest, TheWheelLockFallsWithSpeedAndNeverReverses) {
    const float top = 100, atLimit = 1.2f * top / 3.6f;
    struct Case {
        float steer, speed, maxSpeed, angle;
    } const cases[] = {
        {1, 0, top, 60},      {-1, 0, top, -60},          {1, atLimit / 2, top, 30},
        {1, atLimit, top, 0}, {1, 2 * atLimit, top, 0},   {-1, -3 * atLimit, top, 0},
        {1, 5, 0, 0},         {1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " m/s, top " + std::to_string(c.maxSpeed));
        EXPECT_NEAR(Autopilot::SteerAngle(c.steer, c.speed, c.maxSpeed), c.angle, 1e-3f);
    }
}

TEST_F(AutopilotTest, TheSensorsSlowAndSteerTheWantedCourse) {
    struct Case {
        const char* name;
        Hits hits;
        bool stuck;
        float speedKmh, steerIn, wanted, throttle, steer;
    } const cases[] = {
        {"free road", {}, false, 20, 0.3f, 100, 1, 0.3f},
        {"front blocked at 40: wants 38", {.front = true}, false, 40, 0, 100, -0.4f, 0},
        {"right blocked keeps the steer left", {.rightBlock = true}, false, 40, 0.7f, 40, 0, 0},
        {"left blocked keeps the steer right", {.leftBlock = true}, false, 40, -0.7f, 40, 0, 0},
        {"left side hit turns right", {.left = true}, false, 40, 0, 40, 0, 0.5f},
        {"right side hit turns left", {.right = true}, false, 40, 0.8f, 40, 0, 0.3f},
        {"left hit with the right side blocked", {.left = true, .rightBlock = true}, false, 40, 0, 40, 0, 0},
        {"clamped", {.left = true}, false, 0, 0.9f, 200, 1, 1},
        {"stuck: the escape decides", {.front = true}, true, 40, 0.4f, 100, 0, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float throttle = 7, steer = c.steerIn;
        Autopilot::ProceedSensors(c.hits, c.stuck, c.speedKmh / 3.6f, throttle, steer, c.wanted);
        EXPECT_NEAR(throttle, c.throttle, 1e-4f);
        EXPECT_NEAR(steer, c.steer, 1e-4f);
    }
}

// The water mask is the bit of the "Water" area; an area the mesh does not know (-1) or an index
// past the mask gives no bit instead of a shift by a negative or too large count.
TEST_F(AutopilotTest, TheWaterMaskNamesTheWaterAreaAndAMissingAreaGivesNoBit) {
    EXPECT_EQ(Autopilot::WaterAreaMask(), 1 << 3);
    struct Case {
        int area, bit;
    } const cases[] = {{-1, 0}, {-7, 0}, {0, 1}, {3, 8}, {30, 1 << 30}, {31, 0}, {64, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        EXPECT_EQ(Autopilot::AreaBit(c.area), c.bit);
    }
}

// Beside the chased player the crew may get out: a path that reaches its end within the sampled
// 50 is the way to him, not a dead end; one cut short of its end (the destination walled off) is.
TEST_F(AutopilotTest, APathThatReachesItsEndIsNoDeadEnd) {
    auto box = [](const engine::Vector3& centre, const engine::Vector3& size) {
        engine::GameObject* go = engine::GameObject::Create("Box");
        go->transform().SetPosition(centre);
        go->AddComponent<engine::BoxCollider>(size);
    };
    box({0, -0.5f, 0}, {80, 1, 80});
    // A walled yard round (20, 0, 20): its floor is on the mesh, but no way leads in.
    box({20, 1, 14}, {13, 2, 1});
    box({20, 1, 26}, {13, 2, 1});
    box({14, 1, 20}, {1, 2, 13});
    box({26, 1, 20}, {1, 2, 13});
    ASSERT_TRUE(engine::NavMesh::BuildFromScene({}));
    engine::GameObject* nav = engine::GameObject::Create("Navigator");
    nav->transform().SetPosition({0, 0, -12});
    auto* agent = nav->AddComponent<engine::NavMeshAgent>();
    agent->updatePosition = false;
    Frames(1, 0.02f);
    engine::NavMeshHit hit;
    ASSERT_TRUE(agent->SetDestination({0, 0, 3}));
    ASSERT_TRUE(agent->hasPath());
    EXPECT_FALSE(Autopilot::PathEndsEarly(*agent, hit)) << "15 to its end, the player stands there";
    ASSERT_TRUE(agent->SetDestination({20, 0, 20}));
    ASSERT_TRUE(agent->hasPath()) << "the way as far as it goes";
    EXPECT_TRUE(Autopilot::PathEndsEarly(*agent, hit)) << "it stops at the yard's wall";
}

// Without a navigation agent neither tactic starts: one error, the car is not touched.
TEST_F(AutopilotTest, WithoutANavigationAgentItRefusesToDrive) {
    engine::GameObject* car = engine::GameObject::Create("Car");
    auto* body = car->AddComponent<engine::Rigidbody>();
    engine::GameObject* pilotObject = engine::GameObject::Create("Pilot", &car->transform());
    auto* pilot = pilotObject->AddComponent<Autopilot>();
    ASSERT_FALSE(pilot->NavMeshAgent);
    int errors = 0;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error && e.text == "NavMeshAgent not found") ++errors;
    });
    EXPECT_FALSE(pilot->InitChase(body));
    EXPECT_FALSE(pilot->IsWorking());
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(pilot->InitWaypointTour({engine::Ref<engine::Transform>(&car->transform())}, body));
    EXPECT_EQ(errors, 2) << "one error for each refused start";
    Frames(10, 0.02f);
    EXPECT_EQ(pilot->Root(), nullptr);
    const engine::Vector3 v = body->Velocity();
    EXPECT_LT(std::abs(v.x) + std::abs(v.z), 1e-3f) << "no push along the ground";
    engine::Log::RemoveSink(sink);
}

// The agent rides on the car and keeps the path it was given while the car moves under it: the
// tour's first waypoint lies behind a wall, so the way leads round its end, not straight at it.
TEST_F(AutopilotTest, ATourKeepsItsPathAroundAWall) {
    auto box = [](const char* name, const engine::Vector3& centre, const engine::Vector3& size) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetPosition(centre);
        go->AddComponent<engine::BoxCollider>(size);
        return go;
    };
    box("Floor", {0, -0.5f, 0}, {60, 1, 60});
    box("Wall", {0, 1, 0}, {40, 2, 1});
    ASSERT_TRUE(engine::NavMesh::BuildFromScene({}));
    engine::GameObject* car = engine::GameObject::Create("Car");
    car->transform().SetPosition({0, 0.6f, -12});
    car->AddComponent<engine::BoxCollider>(engine::Vector3(1.8f, 1, 4));
    auto* body = car->AddComponent<engine::Rigidbody>();
    engine::GameObject* pilotObject = engine::GameObject::Create("Pilot", &car->transform());
    engine::GameObject* nav = engine::GameObject::Create("Navigator", &pilotObject->transform());
    auto* agent = nav->AddComponent<engine::NavMeshAgent>();
    auto* pilot = pilotObject->AddComponent<Autopilot>();
    pilot->NavMeshAgent = engine::Ref<engine::NavMeshAgent>(agent);
    engine::GameObject* a = engine::GameObject::Create("A");
    a->transform().SetPosition({0, 0, 12});
    engine::GameObject* b = engine::GameObject::Create("B");
    b->transform().SetPosition({2, 0, 20});
    ASSERT_TRUE(pilot->InitWaypointTour({engine::Ref<engine::Transform>(&a->transform()), engine::Ref<engine::Transform>(&b->transform())}, body));
    ASSERT_TRUE(agent->hasPath());
    Frames(50, 0.02f);
    ASSERT_TRUE(agent->hasPath()) << "the path outlives the car's own moves";
    float widest = 0;
    for (const engine::Vector3& corner : agent->path().corners()) widest = std::max(widest, std::abs(corner.x));
    EXPECT_GT(widest, 19) << "the way leads round an end of the wall, not into it";
}

}  // namespace
