// Frame cost per object and template copy/destroy cost of the object model.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Driver.h"
#include "engine/core/Resources.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    void Update() override { angle += 1.0f; }
    float angle = 0;
};

void BM_FramePerObject(benchmark::State& state) {
    engine::Driver driver;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::Create("o")->AddComponent<Spinner>();
    driver.Frames(1);
    for (auto _ : state) driver.GetWorld().Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerObject)->Arg(10000);

void BM_CopyAndDestroyTemplate(benchmark::State& state) {
    engine::Driver driver;
    engine::GameObject* root = engine::Templates::Create("Template10");
    engine::Transform* parent = &root->transform();
    for (int i = 0; i < 9; ++i) {
        auto* child = engine::GameObject::Create("child", parent);
        child->AddComponent<Spinner>();
        parent = &child->transform();
    }
    for (auto _ : state) {
        engine::GameObject* copy = engine::Instantiate(*root);
        engine::DestroyImmediate(copy);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyAndDestroyTemplate);

}  // namespace
