// Taking and returning a pooled template against copying and destroying it through the engine.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Behaviour.h"
#include "engine/core/Driver.h"
#include "engine/core/Resources.h"
#include "framework/PoolManager.h"
#include "bench/BenchObjects.h"

namespace {

using bench::Spinner;

// The same 10-object template as core_bench: a chain of 10 objects, 9 behaviours.
engine::GameObject* MakeTemplate() { return bench::AddChainOfNine(engine::Templates::Create("Template10")); }

struct Scene {
    engine::Driver driver;
    engine::GameObject* prefab = MakeTemplate();
    PoolManager* pool = engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    Scene() {
        (void)pool->ReturnToPool(pool->GetFromPool(prefab));  // warms the pool
        driver.Frames(1);
    }
    void PoolCycle() { (void)pool->ReturnToPool(pool->GetFromPool(prefab)); }  // measured, not checked
    void CopyCycle() { engine::DestroyImmediate(engine::Instantiate(*prefab)); }
};

// Cycles in batches with a frame between batches (untimed), so the start queue and the registry
// holes the copies leave are drained as they would be in a game; only the cycles are timed.
template <class Cycle>
void Batched(benchmark::State& state, Scene& s, Cycle cycle) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 100;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) cycle();
        auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / kBatch);
        s.driver.GetWorld().Frame(1.0f / 60.0f);
    }
}

void BM_PoolTakeAndReturn(benchmark::State& state) {
    Scene s;
    Batched(state, s, [&] { s.PoolCycle(); });
}
BENCHMARK(BM_PoolTakeAndReturn)->UseManualTime();

void BM_CopyAndDestroy(benchmark::State& state) {
    Scene s;
    Batched(state, s, [&] { s.CopyCycle(); });
}
BENCHMARK(BM_CopyAndDestroy)->UseManualTime();

// Both ways in one measurement, alternating batches with a frame after each, so the ratio comes
// from the same run.
void BM_PoolVersusCopy(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 1000;
    Scene s;
    double poolNs = 0, copyNs = 0;
    long long cycles = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) s.PoolCycle();
        auto t1 = Clock::now();
        s.driver.GetWorld().Frame(1.0f / 60.0f);
        auto t2 = Clock::now();
        for (int i = 0; i < kBatch; ++i) s.CopyCycle();
        auto t3 = Clock::now();
        s.driver.GetWorld().Frame(1.0f / 60.0f);
        poolNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        copyNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        cycles += kBatch;
    }
    state.counters["pool_ns_per_cycle"] = poolNs / static_cast<double>(cycles);
    state.counters["copy_ns_per_cycle"] = copyNs / static_cast<double>(cycles);
    state.counters["copy_over_pool"] = copyNs / poolNs;
}
BENCHMARK(BM_PoolVersusCopy)->Unit(benchmark::kMillisecond);

}  // namespace

// The headline: the same pair with started objects (on the update lists) in a busy world of N
// objects, updating ones interleaved with idle ones. Only the take and the return (or the copy
// and the destroy) are timed, with a frame between them so the copy's behaviours start and the
// pool's object is updated as a live one. A fixed count of cycles: each needs an untimed frame.
namespace {

void FillWorld(int count) {
    for (int i = 0; i < count; ++i) {
        auto* go = engine::GameObject::Create("o");
        if (i % 2 == 0) go->AddComponent<Spinner>();
    }
}

template <class TakeFn, class ReturnFn>
void BusyWorldCycle(benchmark::State& state, Scene& s, TakeFn take, ReturnFn giveBack) {
    using Clock = std::chrono::steady_clock;
    FillWorld(static_cast<int>(state.range(0)));
    s.driver.Frames(1);
    Clock::duration taking{}, giving{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine::GameObject* o = take();
        auto t1 = Clock::now();
        s.driver.GetWorld().Frame(1.0f / 60.0f);
        auto t2 = Clock::now();
        giveBack(o);
        auto t3 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count());
        taking += t1 - t0;
        giving += t3 - t2;
    }
    // The two halves apart: the return follows a frame, the take follows the return.
    const auto perCycle = [&](Clock::duration d) {
        return std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["take_ns"] = perCycle(taking);
    state.counters["return_ns"] = perCycle(giving);
}

void BM_BusyWorldPoolTakeAndReturn(benchmark::State& state) {
    Scene s;
    BusyWorldCycle(
        state, s, [&] { return s.pool->GetFromPool(s.prefab); }, [&](engine::GameObject* o) { (void)s.pool->ReturnToPool(o); });
}
BENCHMARK(BM_BusyWorldPoolTakeAndReturn)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3000)->UseManualTime();

void BM_BusyWorldCopyAndDestroy(benchmark::State& state) {
    Scene s;
    BusyWorldCycle(
        state, s, [&] { return engine::Instantiate(*s.prefab); }, [](engine::GameObject* o) { engine::DestroyImmediate(o); });
}
BENCHMARK(BM_BusyWorldCopyAndDestroy)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3000)->UseManualTime();

}  // namespace
