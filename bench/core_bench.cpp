// Frame cost per object and template copy/destroy cost of the object model.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Driver.h"
#include "engine/core/Resources.h"
#include "bench/BenchObjects.h"

namespace {

using bench::AddChainOfNine;
using bench::BareSpinner;
using bench::BareUpdate;
using bench::Spinner;

// A frame of N objects, every other one updating (the rest idle): the cost per updating object
// and how it grows with the world.
void BM_FramePerObject(benchmark::State& state) {
    engine::Driver driver;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < 2 * count; ++i) {
        auto* go = engine::GameObject::Create("o");
        if (i % 2 == 0) go->AddComponent<Spinner>();
    }
    driver.Frames(1);
    for (auto _ : state) driver.GetWorld().Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerObject)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

// A frame of N updating behaviours against a bare virtual-call loop over N heap objects, in turn
// in one run (which side goes first alternates), each timed apart in CPU time: `frame_over_bare` is the ratio
// of the two sums. Both sides count their calls (`updates`, equal).
void BM_Paired_Dispatch(benchmark::State& state) {
    engine::Driver driver;
    const int count = static_cast<int>(state.range(0));
    std::vector<Spinner*> spinners;
    for (int i = 0; i < count; ++i) spinners.push_back(engine::GameObject::Create("o")->AddComponent<Spinner>());
    std::vector<std::unique_ptr<BareUpdate>> bare;
    for (int i = 0; i < count; ++i) bare.push_back(std::make_unique<BareSpinner>());
    driver.Frames(1);
    const auto bareFrame = [&] {
        for (auto& b : bare) b->Update();
        benchmark::ClobberMemory();
    };
    bareFrame();
    // This thread's CPU time: on a shared core the wall clock also counts other processes.
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    std::chrono::nanoseconds frameTime{}, bareTime{};
    bool frameFirst = true;
    for (auto _ : state) {
        const auto t0 = now();
        if (frameFirst) driver.GetWorld().Frame(1.0f / 60.0f);
        else bareFrame();
        const auto t1 = now();
        if (frameFirst) bareFrame();
        else driver.GetWorld().Frame(1.0f / 60.0f);
        const auto t2 = now();
        frameTime += frameFirst ? t1 - t0 : t2 - t1;
        bareTime += frameFirst ? t2 - t1 : t1 - t0;
        frameFirst = !frameFirst;
    }
    double updates = 0, bareUpdates = 0;
    for (Spinner* s : spinners) updates += s->angle;
    for (auto& b : bare) bareUpdates += static_cast<BareSpinner&>(*b).angle;
    const double frames = static_cast<double>(state.iterations());
    state.counters["frame_us"] = std::chrono::duration<double, std::micro>(frameTime).count() / frames;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / frames;
    state.counters["frame_over_bare"] = static_cast<double>(frameTime.count()) / static_cast<double>(bareTime.count());
    state.counters["updates"] = updates / frames;
    state.counters["updates_bare"] = bareUpdates / frames;
}
BENCHMARK(BM_Paired_Dispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CopyAndDestroyTemplate(benchmark::State& state) {
    engine::Driver driver;
    engine::GameObject* root = AddChainOfNine(engine::Templates::Create("Template10"));
    for (auto _ : state) {
        engine::GameObject* copy = engine::Instantiate(*root);
        engine::DestroyImmediate(copy);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyAndDestroyTemplate);

// The share of a pool cycle that is the engine's: switching a 10-object chain off and on, and
// moving it out from under a holder and back.
engine::GameObject* MakeChain() { return AddChainOfNine(engine::GameObject::Create("chain")); }

void BM_DeactivateAndActivate10(benchmark::State& state) {
    engine::Driver driver;
    engine::GameObject* root = MakeChain();
    driver.Frames(1);
    for (auto _ : state) {
        root->SetActive(false);
        root->SetActive(true);
    }
}
BENCHMARK(BM_DeactivateAndActivate10);

void BM_ReparentOutAndBack10(benchmark::State& state) {
    engine::Driver driver;
    engine::GameObject* holder = engine::GameObject::Create("holder");
    engine::GameObject* root = MakeChain();
    root->transform().SetParent(&holder->transform());
    for (auto _ : state) {
        root->transform().SetParent(nullptr);
        root->transform().SetParent(&holder->transform());
    }
}
BENCHMARK(BM_ReparentOutAndBack10);

}  // namespace
