// Frame cost per object and template copy/destroy cost of the object model.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Driver.h"
#include "engine/core/Resources.h"
#include "bench/BenchObjects.h"

namespace {

using bench::AddChainOfNine;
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
