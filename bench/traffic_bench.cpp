// 200 traffic cars on the city's car road map over flat ground: a frame (0.02 s, one physics step)
// with a TrafficDriver in every car, against the same cars on their wheels with no driver logic, in
// the same run. The drivers' cars move (more wheel contacts change); the parked-on-wheels cars stand.
#include <benchmark/benchmark.h>

#include <memory>

#include "city/RoadMaps.h"
#include "city/TrafficManager.h"
#include "city/TrafficTestSpawner.h"
#include "content/Templates.h"
#include "content/VehicleTemplates.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"

namespace {
constexpr float kDt = 0.02f;
constexpr int kCars = 200;

void Traffic(benchmark::State& state, bool withDrivers) {
    engine::Driver driver;
    content::RegisterTemplates();
    engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    auto* ground = engine::GameObject::Create("Ground");
    ground->SetLayer(engine::LayerMask::NameToLayer("Terrain"));
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>(engine::Vector3{1200, 1, 1200});
    auto* traffic = engine::GameObject::Create("Traffic")->AddComponent<TrafficManager>();
    driver.Frames(1, kDt);
    traffic->m_RoadMapCars = LoadRoadMap(kCarsRoadMapResource);
    PoolManager::PoolConfig config;
    config.Prefab = engine::Templates::Get(content::kSedanTemplate);
    config.InitialCount = 0;
    config.MaximumCount = kCars;
    PoolManager::Instance().InitCustomConfig(config);
    const RoadMap& map = *traffic->m_RoadMapCars;
    int made = 0;
    for (int32_t i = 0; i < map.Count() && made < kCars; ++i) {
        for (const RoadMapLink& l : map[i].links) {
            if (made >= kCars) break;
            TrafficDriver* d = TrafficTestSpawner::SpawnCar(content::kSedanTemplate, i, l.index, 1 + made % 2);
            if (!d) continue;
            ++made;
            // The baseline keeps the wheels (set by Init) and drops the driver.
            if (!withDrivers) d->DeInit();
        }
    }
    driver.Frames(50, kDt);  // settled on the wheels, drivers under way
    for (auto _ : state) driver.Frames(1, kDt);
    state.counters["cars"] = made;

}

void BM_TrafficDrivers200(benchmark::State& state) { Traffic(state, true); }
void BM_TrafficWheelsOnly200(benchmark::State& state) { Traffic(state, false); }
BENCHMARK(BM_TrafficDrivers200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrafficWheelsOnly200)->Unit(benchmark::kMicrosecond);
}  // namespace
