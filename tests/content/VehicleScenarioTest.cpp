// The player and a parked car in the game scene, headless: walk up to it until the Get-In button
// offers it, get in by the key, drive 100 m down the street, stop and get out.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/VehicleTemplates.h"

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "city/TrafficManager.h"
#include "content/Scenes.h"
#include "controls/ControlsPanelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "framework/PoolManager.h"
#include "tests/support/WorldFixture.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/SpawnInitialVehicles.h"

namespace {
using engine::Vector3;
using engine::VirtualInput;

class VehicleScenarioTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2, kStep);
        player = PlayerManager::Instance()->Player.Get();
        pim = PlayerInteractionsManager::Instance();
        key = VirtualInput::RegisterButton(PlayerInteractionsManager::GetInOutButtonName);
    }
    void TearDown() override {
        VirtualInput::SetAxis("Vertical", 0);
        VirtualInput::UnregisterVirtualButton(PlayerInteractionsManager::GetInOutButtonName);
        WorldTest::TearDown();
    }
    // One frame with the enter / leave key going down.
    void PressKey() {
        key->Pressed();
        Frames(1, kStep);
        key->Released();
        Frames(1, kStep);
    }
    template <class F>
    bool Until(float seconds, F condition) {
        return FramesUntil(seconds, kStep, condition);
    }
    // One of the cars the game scene parks on its parking places (not a traffic car, whose driver
    // would take it back out of the active sectors; not the two-wheelers by the start).
    static DrivableCar* AParkedCar() {
        SpawnInitialVehicles* start = SpawnInitialVehicles::Instance();
        if (!start) return nullptr;
        const auto& cars = content::CarTemplateNames();
        for (const engine::Ref<engine::GameObject>& placed : start->Spawned()) {
            const engine::GameObject* from = placed ? PoolManager::Instance().PrefabOf(placed.Get()) : nullptr;
            if (from && std::find(cars.begin(), cars.end(), from->Name()) != cars.end())
                if (auto* car = placed->GetComponent<DrivableCar>()) return car;
        }
        return nullptr;
    }
    static Modes2::Type CameraMode() {
        CameraManager* cameras = CameraManager::Instance();
        ::CameraMode* mode = cameras ? cameras->GetCurrentCameraMode() : nullptr;
        return mode ? mode->Type() : Modes2::Type::Dead;
    }
    static ControlsType Panel() {
        ControlsPanelManager* panels = ControlsPanelManager::Instance();
        return panels && panels->ActivePanel() ? panels->ActivePanel()->GetPanelType() : ControlsType::None;
    }

    static constexpr float kStep = 0.02f;
    Player* player = nullptr;
    PlayerInteractionsManager* pim = nullptr;
    std::shared_ptr<engine::VirtualButton> key;
};

TEST_F(VehicleScenarioTest, WalkToAParkedCarGetInDriveAHundredMetresAndGetOut) {
    // The first parked car comes a few seconds in, held still for its first second.
    ASSERT_TRUE(FramesUntil(20, kStep, [&] { return AParkedCar() && !AParkedCar()->MainRigidbody()->IsKinematic(); }));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(pim, nullptr);
    // A parked car in the middle of the street along z = 100, facing east; the player on the
    // sidewalk south of it, the camera looking north.
    DrivableCar* car = AParkedCar();
    ASSERT_NE(car, nullptr);
    // The drive crosses a street: with no traffic, a car crossing there does not end it.
    TrafficManager::Instance().MaxCountVehicles = 0;
    TrafficManager::Instance().ReturnAllVehicles();
    const Vector3 parked{-150, 0.1f, 100};
    car->transform().SetPosition(parked);
    car->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    player->transform().SetPosition({-150, 0.3f, 91.5f});
    Frames(30, kStep);
    EXPECT_EQ(Panel(), ControlsType::Character);
    EXPECT_FALSE(pim->GetInButtonShown());

    VirtualInput::SetAxis("Vertical", 1);
    ASSERT_TRUE(Until(5, [&] { return pim->GetInButtonShown(); })) << "the Get-In button offers the car";
    VirtualInput::SetAxis("Vertical", 0);
    EXPECT_EQ(pim->LastDrivableVehicle.Get(), car);

    // The stick's filter settles first: any stick input stops the walk to the door.
    ASSERT_TRUE(Until(2, [&] { return player->inputs.moveInput == engine::Vector2(); }));
    PressKey();
    EXPECT_TRUE(player->MoveToCar || pim->inVehicle) << "walking to the door";
    ASSERT_TRUE(Until(12, [&] { return pim->inVehicle; })) << "seated on arrival";
    EXPECT_EQ(player->transform().Parent(), &car->transform());
    EXPECT_FALSE(pim->GetInButtonShown());
    ASSERT_TRUE(Until(6, [&] { return pim->IsPossibleGetOut() && pim->GetOutButtonShown(); }));
    EXPECT_TRUE(pim->IsDrivingAVehicle());
    EXPECT_EQ(Panel(), ControlsType::Car);
    EXPECT_EQ(CameraMode(), Modes2::Type::ThirdPersonVehicle);

    const Vector3 start = car->transform().Position();
    VirtualInput::SetAxis("Vertical", 1);
    ASSERT_TRUE(Until(40, [&] { return Vector3::Distance(car->transform().Position(), start) >= 100; }))
        << "drove " << Vector3::Distance(car->transform().Position(), start);
    EXPECT_NEAR(pim->GetPlayerPosition().x, car->transform().Position().x, 0.01f);
    VirtualInput::SetAxis("Vertical", -1);  // brake to a stop
    ASSERT_TRUE(Until(10, [&] { return car->MainRigidbody()->Velocity().Magnitude() < 1; }));
    VirtualInput::SetAxis("Vertical", 0);

    PressKey();
    EXPECT_FALSE(pim->inVehicle);
    ASSERT_TRUE(Until(5, [&] { return player->transform().Parent() == nullptr && player->IsActiveAndEnabled(); }))
        << "on foot again";
    EXPECT_LT(Vector3::Distance(player->transform().Position(), car->transform().Position()), 5);
    EXPECT_GT(Vector3::Distance(player->transform().Position(), start), 95);
    EXPECT_EQ(Panel(), ControlsType::Character);
    EXPECT_NE(CameraMode(), Modes2::Type::ThirdPersonVehicle);
    EXPECT_EQ(car->controller.Get(), nullptr);
    // The exit lock holds the Get-In button back for 5 s, then offers the same car again.
    EXPECT_FALSE(pim->GetInButtonShown());
    EXPECT_TRUE(Until(6, [&] { return pim->GetInButtonShown(); }));
    EXPECT_EQ(pim->LastDrivableVehicle.Get(), car);
    for (const auto& e : engine::Log::Entries())
        if (e.level >= engine::LogLevel::Error) ADD_FAILURE() << e.text;
}

}  // namespace
