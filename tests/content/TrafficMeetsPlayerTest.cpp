// Traffic meeting the player in the game scene: a car stops before him and does not push him
// along; a fast car that cannot stop knocks him down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "character/Human.h"
#include "city/TrafficDriver.h"
#include "city/TrafficManager.h"
#include "engine/core/Resources.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "tests/content/GameSceneFixture.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/VehicleSpecific.h"

namespace {
using engine::GameObject;
using engine::Vector3;

class TrafficMeetsPlayerTest : public testing_support::GameSceneScenario {
protected:
    void SetUp() override {
        GameSceneScenario::SetUp();
        // The scene's own traffic makes way, so only the car under test drives here.
        ASSERT_TRUE(TrafficManager::IsInitialized());
        traffic = &TrafficManager::Instance();
        traffic->ChangeTrafficDensity(0);
        traffic->SetEnabled(false);  // the open world's delayed limits must not bring it back
        traffic->ReturnAllVehicles();
        player = GameObject::FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        human = player->GetComponent<Human>();
        ASSERT_NE(human, nullptr);
    }
    // A car of `kind` driving its lane from the spawn point nearest the start, at cruise speed.
    TrafficDriver* Drive(const std::string& kind) {
        const RoadMap& map = *TrafficManager::Instance().m_RoadMapCars;
        const int32_t from = traffic->FindClosestRoadPointFullSearch(player->transform().Position());
        int32_t to = -1;
        for (const RoadMapLink& l : map[from].links) to = std::max(to, l.index);  // the same way every run
        TrafficDriver* d = traffic->SpawnCivilianCar(engine::Templates::Get(kind), from, to, 1);
        if (!d) return nullptr;
        Seconds(1.2f, kStep);  // past the start-speed check, which sets the cruise speed at its end
        FramesUntil(8.0f, kStep, [&] { return d->RootBody->Velocity().Magnitude() > 3; });
        return d;
    }
    // How far the car's front bumper is behind the player's centre, along the car's heading.
    float Gap(TrafficDriver& d) const {
        const engine::Transform& car = d.RootBody->transform();
        const float halfLength = d.RootBody->GetComponent<DrivableVehicle>()->VehicleSpecificPrefab->MaxLength * 0.5f;
        return Vector3::Dot(player->transform().Position() - car.Position(), car.Forward()) - halfLength;
    }

    static constexpr float kStep = 0.02f;
    TrafficManager* traffic = nullptr;
    GameObject* player = nullptr;
    Human* human = nullptr;
};

TEST_F(TrafficMeetsPlayerTest, CarsStopBeforeThePlayerInTheirLane) {
    const Vector3 sidewalk = player->transform().Position();
    for (const char* kind : {content::kSedanTemplate, content::kSportsCarTemplate, content::kTruckTemplate}) {
        SCOPED_TRACE(kind);
        player->transform().SetPosition(sidewalk);  // out of the lane while the car sets off
        TrafficDriver* d = Drive(kind);
        ASSERT_NE(d, nullptr);
        engine::Rigidbody& car = *d->RootBody;
        const float speed = car.Velocity().Magnitude();
        ASSERT_GT(speed, 3) << "the car drives";
        // In its lane, ahead by more than the look-ahead box's reach at that speed.
        player->transform().SetPosition(car.transform().Position() + car.transform().Forward() * (4 + 1.5f * speed) + Vector3(0, 0.2f, 0));
        const Vector3 standing = player->transform().Position();
        float closest = 1e9f;
        for (int i = 0; i < 300; ++i) {  // 6 s
            Frames(1, kStep);
            closest = std::min(closest, Gap(*d));
        }
        EXPECT_GT(closest, 0.3f) << "the bumper reached the player's capsule";
        EXPECT_LT(car.Velocity().Magnitude(), 0.5f) << "the car waits";
        EXPECT_TRUE(d->RoadBlocked());
        EXPECT_LT((player->transform().Position() - standing).Magnitude(), 0.2f) << "the player was pushed along";
        EXPECT_EQ(human->CurrentRagdoll(), nullptr);
        d->DestroyVehicle();
        Frames(2, kStep);
    }
}

TEST_F(TrafficMeetsPlayerTest, AFastCarThatCannotStopKnocksThePlayerDown) {
    TrafficDriver* d = Drive(content::kSedanTemplate);
    ASSERT_NE(d, nullptr);
    engine::Rigidbody& car = *d->RootBody;
    const Vector3 forward = car.transform().Forward();
    player->transform().SetPosition(car.transform().Position() + forward * (2.2f + 1.5f) + Vector3(0, 0.2f, 0));
    car.SetVelocity(forward * 15);
    const float health = human->Health.Current;
    ASSERT_TRUE(FramesUntil(1.0f, kStep, [&] { return human->CurrentRagdoll() != nullptr; })) << "the player stood the hit";
    EXPECT_LT(human->Health.Current, health);
    EXPECT_FALSE(player->ActiveInHierarchy()) << "the ragdoll stands in for the body";
}

}  // namespace
