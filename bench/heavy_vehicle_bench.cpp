// A helicopter and a tank among 50 cars, against the same 50 cars alone: time per frame of 0.02 s
// (one physics step each) over flat ground. On both sides every car is driven by the player's car
// controller at half throttle, on the same grid, so the cars' work is equal; the other side adds a
// flying helicopter (spun up before the timing) and a tank driving on its tracks, with their
// controllers and guns.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/HeavyVehicleTemplates.h"
#include "content/ServicesJoin.h"
#include "content/Templates.h"
#include "content/VehicleTemplates.h"
#include "content/WeaponsSetup.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"

#include "bench/BenchResources.h"

namespace {
[[maybe_unused]] const bool kResources = bench::RequireResources("heavy_vehicle_bench");
constexpr float kDt = 0.02f;
constexpr int kCars = 50;
constexpr int kSpinUpFrames = 16 * 50;  // boarding and the rotor up to flying speed
constexpr int kFrames = 500;

class Scene {
public:
    explicit Scene(bool heavy) {
        content::JoinServices();
        content::RegisterTemplates();
        content::RegisterWeaponTemplates();
        engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        auto* interactions = engine::GameObject::Create("Interactions")->AddComponent<PlayerInteractionsManager>();
        player = engine::GameObject::Create("Player")->AddComponent<HitEntity>();
        interactions->Player = player;
        auto* ground = engine::GameObject::Create("Ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Terrain"));
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3{1000, 1, 1000});
        throttle = engine::VirtualInput::RegisterAxis("Vertical");
        driver.Frames(1, kDt);
        for (int i = 0; i < kCars; ++i) Take(content::kSedanTemplate, {-200.0f + 40.0f * static_cast<float>(i % 10), 0, -300.0f + 30.0f * static_cast<float>(i / 10)});
        if (heavy) {
            Take(content::kHelicopterTemplate, {200, 0, -300});
            Take(content::kTankTemplate, {250, 0, -300});
        }
        driver.Frames(20, kDt);
        for (auto& v : vehicles) v->Drive(player);
        driver.Frames(kSpinUpFrames, kDt);  // equal on both sides: the cars stand at the start
        throttle->Update(0.5f);
    }
    ~Scene() { engine::VirtualInput::UnregisterVirtualAxis("Vertical"); }

    void Frame() { driver.Frames(1, kDt); }
    long long PhysicsSteps() { return driver.GetWorld().Time().fixedStepCount; }
    int Vehicles() const { return static_cast<int>(vehicles.size()); }

private:
    void Take(const char* name, engine::Vector3 at) {
        if (auto* go = PoolManager::Instance().GetFromPool(engine::Templates::Get(name), at, engine::Quaternion::Identity()))
            if (auto* v = go->GetComponent<DrivableVehicle>()) vehicles.emplace_back(v);
    }

    engine::Driver driver;
    HitEntity* player = nullptr;
    std::shared_ptr<engine::VirtualAxis> throttle;
    std::vector<engine::Ref<DrivableVehicle>> vehicles;
};

void Run(benchmark::State& state, bool heavy) {
    Scene scene(heavy);
    const long long steps = scene.PhysicsSteps();
    for (auto _ : state) scene.Frame();
    state.counters["vehicles"] = scene.Vehicles();
    state.counters["steps_per_frame"] = static_cast<double>(scene.PhysicsSteps() - steps) / static_cast<double>(state.iterations());
}

void BM_HeavyAmongCars50(benchmark::State& state) { Run(state, true); }
void BM_CarsAlone50(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_HeavyAmongCars50)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_CarsAlone50)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace
