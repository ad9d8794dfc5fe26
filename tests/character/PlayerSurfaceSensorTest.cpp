// The player's surface sensor while he sits in a vehicle: a vehicle sunk in water drowns him, and
// the sensor keeps the underwater effect's depth.
#include <gtest/gtest.h>

#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "tests/character/PlayerFixture.h"
#include "vehicles/DrivableCar.h"
#include "camera/ScreenEffects.h"
#include "character/PlayerSurfaceSensor.h"

namespace {
using engine::GameObject;
using engine::Vector3;

class PlayerSurfaceSensorTest : public player_test::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        effect = GameObject::Create("Underwater")->AddComponent<UnderwaterEffect>();
        GameObject* camera = GameObject::Create("MainCamera");
        camera->SetTag(engine::Camera::kMainCameraTag);
        camera->transform().SetPosition({0, 1.5f, 6});  // in the car, at the driver's eyes
        camera->AddComponent<engine::Camera>();
        for (const char* name : {"GetIn", "GetOut"}) {
            GameObject* button = GameObject::Create(name);
            button->SetActive(false);
            (std::string(name) == "GetIn" ? interactions->GetInVehicleButton : interactions->GetOutVehicleButton) = button;
        }
        Frames(5, kStep);
        sensor = player->GetComponent<PlayerSurfaceSensor>();
        ASSERT_NE(sensor, nullptr);
    }

    // Walks the player into a sedan parked beside him; true once he is seated.
    bool Seat() {
        GameObject* go = PoolManager::Instance().GetFromPool(engine::Templates::Get(content::kSedanTemplate), {0, 0, 6},
                                                             engine::Quaternion::Identity());
        if (!go) return false;
        Frames(10, kStep);
        interactions->LastDrivableVehicle = go->GetComponent<DrivableCar>();
        interactions->GetIntoVehicle();
        if (!FramesUntil(15, kStep, [&] { return interactions->inVehicle && !interactions->MovePlayerToVehicle; })) return false;
        Frames(200, kStep);
        return interactions->IsPossibleGetOut();
    }

    // A water volume of the given top around the car, 20 wide.
    GameObject* Water(float top) {
        GameObject* water = GameObject::Create("Water");
        water->SetLayer(engine::LayerMask::NameToLayer("Water"));
        water->transform().SetPosition({0, top - 3, 6});
        water->AddComponent<engine::BoxCollider>(Vector3(20, 6, 20))->SetIsTrigger(true);
        return water;
    }

    static constexpr float kStep = 0.02f;
    UnderwaterEffect* effect = nullptr;
    PlayerSurfaceSensor* sensor = nullptr;
};

TEST_F(PlayerSurfaceSensorTest, ASunkVehicleDrownsItsDriverUntilItIsOutOfTheWater) {
    ASSERT_TRUE(Seat());
    ASSERT_FALSE(player->IsEnabled());  // seated: his own step is off, the sensor's is not
    const float full = player->Health.Current;
    Frames(50, kStep);
    EXPECT_FLOAT_EQ(player->Health.Current, full);  // dry

    GameObject* water = Water(3);  // above the roof
    Frames(100, kStep);
    EXPECT_TRUE(sensor->InWater());
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), 3);
    EXPECT_FLOAT_EQ(effect->depth, 3);
    EXPECT_TRUE(effect->effectEnabled);
    // A tenth of the bar each second: 2 s less one step before the first check.
    EXPECT_NEAR(full - player->Health.Current, player->Health.Max / player->DamagePerDrow * 2, 0.5f);
    EXPECT_EQ(sensor->WaterTriggersCount(), 1);

    // Out of the water again (the volume gone, no exit raised): the drowning stops.
    engine::DestroyImmediate(water);
    Frames(2, kStep);
    const float left = player->Health.Current;
    Frames(50, kStep);
    EXPECT_FALSE(sensor->InWater());
    EXPECT_FLOAT_EQ(player->Health.Current, left);

}

}  // namespace
