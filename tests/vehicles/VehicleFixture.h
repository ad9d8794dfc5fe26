#pragma once
#include <memory>
#include <string>

#include "content/ServicesJoin.h"
#include "content/Templates.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "framework/PoolManager.h"
#include "tests/support/WorldFixture.h"
#include "vehicles/CarController.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleStatus.h"

namespace vehicle_test {

// A flat "Terrain" ground, the pool, the interactions manager with a player entity, the car
// templates of the game, and the throttle and steering axes under the test's hand.
class VehicleTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::JoinServices();  // the game's services, as the game scene has them
        content::RegisterTemplates();
        engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        interactions = engine::GameObject::Create("Interactions")->AddComponent<PlayerInteractionsManager>();
        player = engine::GameObject::Create("Player")->AddComponent<HitEntity>();
        interactions->Player = player;
        auto* ground = engine::GameObject::Create("Ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Terrain"));
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3{1200, 1, 1200});
        throttle = engine::VirtualInput::RegisterAxis("Vertical");
        steering = engine::VirtualInput::RegisterAxis("Horizontal");
    }
    void TearDown() override {
        engine::VirtualInput::UnregisterVirtualAxis("Vertical");
        engine::VirtualInput::UnregisterVirtualAxis("Horizontal");
        WorldTest::TearDown();
    }

    // One physics step a frame.
    void Steps(int n) { Frames(n, 0.02f); }
    PoolManager& Pool() { return PoolManager::Instance(); }
    DrivableCar* TakeCar(const std::string& name = content::kSedanTemplate, engine::Vector3 at = {}) {
        auto* go = Pool().GetFromPool(engine::Templates::Get(name), at, engine::Quaternion::Identity());
        return go ? go->GetComponent<DrivableCar>() : nullptr;
    }
    // Takes a car, lets it settle parked, then puts the player at the wheel.
    DrivableCar* DrivenCar(const std::string& name = content::kSedanTemplate, engine::Vector3 at = {}) {
        DrivableCar* car = TakeCar(name, at);
        Steps(20);
        car->Drive(player);
        interactions->inVehicle = true;
        interactions->LastDrivableVehicle = car;
        Steps(40);  // onto the wheels
        return car;
    }
    // Sets a settled car driving as a traffic driver leaves it when it hands it back to the pool: on
    // its wheels, torque and steering on, moving.
    void DriveLikeTraffic(DrivableCar& car, float brakeTorque = 0) {
        car.ChangeSubstrate(false);
        for (engine::WheelCollider* w : car.GetComponentsInChildren<engine::WheelCollider>()) {
            w->motorTorque = 70;
            w->brakeTorque = brakeTorque;
            w->steerAngle = -12;
        }
        car.MainRigidbody()->SetVelocity(car.transform().Forward() * 6.0f);
        Steps(5);
    }
    CarController* Controller(DrivableVehicle* v) { return dynamic_cast<CarController*>(v->controller.Get()); }

    PlayerInteractionsManager* interactions = nullptr;
    HitEntity* player = nullptr;
    std::shared_ptr<engine::VirtualAxis> throttle, steering;
};

}  // namespace vehicle_test
