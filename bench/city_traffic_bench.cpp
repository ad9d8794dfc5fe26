// A frame of the game scene (logic and physics, headless, 0.02 s = one physics step) with the
// player standing at the start and the city's own traffic around him: the default population (the
// open world's 4 cars and 4 pedestrians), 30 times it, and the same scene with no traffic. The
// cars and pedestrians are the spawner's own: pooled cars with their drivers and seated puppets,
// pooled NPCs walking the sidewalks. The fill is forced (a tick every frame) before timing; while
// timed the spawner ticks as in the game.
#include <benchmark/benchmark.h>

#include <vector>

#include "city/BaseNPC.h"
#include "city/TrafficManager.h"
#include "framework/PoolManager.h"
#include "content/Scenes.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include "bench/BenchResources.h"

namespace {
[[maybe_unused]] const bool kResources = bench::RequireResources("city_traffic_bench");

constexpr float kDt = 0.02f;
constexpr int kDefaultLimit = 4;  // the open world's limits

void CityTraffic(benchmark::State& state, int limit) {
    content::RegisterScenes();
    engine::Driver driver;
    engine::World& world = driver.GetWorld();
    world.Scenes().LoadScene(content::kGameScene);
    TrafficManager& traffic = TrafficManager::Instance();
    for (int i = 0; i < 300; ++i) world.Frame(kDt);  // past the open world's delayed limits
    traffic.MaxCountVehicles = traffic.MaxCountPedestrians = limit;
    traffic.ReturnAllVehicles();
    for (const auto& npc : std::vector<engine::Ref<BaseNPC>>(traffic.SpawnedNpcs()))
        if (npc) (void)PoolManager::Instance().ReturnToPool(&npc->gameObject());
    for (int i = 0; i < 4000 && (traffic.CurrentVehicleCount() < limit || traffic.CurrentPedestrianCount() < limit); ++i) {
        traffic.Tick();
        world.Frame(kDt);
    }
    for (int i = 0; i < 50; ++i) world.Frame(kDt);
    // Timed with the spawner ticking as in the game, so what leaves is replaced.
    for (auto _ : state) world.Frame(kDt);
    state.counters["cars"] = traffic.CurrentVehicleCount();
    state.counters["pedestrians"] = traffic.CurrentPedestrianCount();
    state.counters["live_objects"] = static_cast<double>(world.LiveObjectCount());
    state.counters["errors"] = engine::Log::Count(engine::LogLevel::Error);
}

void BM_GameSceneNoTraffic(benchmark::State& state) { CityTraffic(state, 0); }
void BM_GameSceneDefaultTraffic(benchmark::State& state) { CityTraffic(state, kDefaultLimit); }
void BM_GameScene30xTraffic(benchmark::State& state) { CityTraffic(state, 30 * kDefaultLimit); }

}  // namespace

BENCHMARK(BM_GameSceneNoTraffic)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GameSceneDefaultTraffic)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GameScene30xTraffic)->Unit(benchmark::kMillisecond)->MinTime(3.0);
