// Sector recomputation with 20,000 stashed objects while the camera crosses the city at 60 u/s,
// against a plain loop toggling the same objects' active flags in the same order.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "framework/SectorManager.h"
#include "framework/StashManager.h"

namespace {
using engine::GameObject;
using engine::Vector3;

// Builds a city of randomly placed props and measures two ways of switching them on and off. The
// Scene constructor runs one warm-up crossing, during which listeners on the sector manager write
// down each object and the state meant for it. One benchmark then repeats the crossing through the
// sector manager, while the other replays that list with bare SetActive calls. Each builds its own
// Scene before its timed loop, so setup is not measured.
constexpr int kObjects = 20000;
constexpr float kSpeed = 60;

struct Scene {
    engine::Driver driver;
    GameObject* camera = GameObject::Create("MainCamera");
    SectorManager* sectors = nullptr;
    StashManager* stash = nullptr;
    std::vector<Vector3> path;  // the viewer at each recomputation, across and back
    float period = 0;
    std::vector<std::pair<GameObject*, bool>> toggles;  // what one crossing switches, in order
    long setActiveCalls = 0;
    bool recording = true;

    Scene() {
        camera->SetTag(engine::Camera::kMainCameraTag);
        camera->AddComponent<engine::Camera>();
        camera->transform().SetPosition(Vector3(-490, 2, 10));
        sectors = GameObject::Create("SectorManager")->AddComponent<SectorManager>();
        GameObject* root = GameObject::Create("City");
        // The fixed seed gives both benchmarks the same layout.
        engine::RandomGenerator rng(7);
        for (int i = 0; i < kObjects; ++i) {
            GameObject* go = GameObject::Create("Prop", &root->transform());
            go->transform().SetPosition(Vector3(rng.Range(-499.0f, 499.0f), 0, rng.Range(-499.0f, 499.0f)));
            go->AddComponent<CityObject>();
        }
        stash = root->AddComponent<StashManager>();
        stash->RootCity = root;
        stash->UpdateObjects();
        driver.Frames(1);  // the stash's first run
        // An update time of 1 and a factor of 0.05 would give 1 / (60 * 0.05 + 1) = 0.25 s, so
        // path points 15 units apart. The period must be positive or the path loops never end.
        period = sectors->SectorUpdateTime / (kSpeed * sectors->SectorUpdateTimeSpeedFactor + 1);
        for (float x = -490; x <= 490; x += kSpeed * period) path.emplace_back(x, 2, 10);
        // Coming back leaves the camera within a step of the start, so crossings can repeat.
        for (float x = 490; x >= -490; x -= kSpeed * period) path.emplace_back(x, 2, 10);
        // A warm-up crossing records what the stash switches.
        auto record = [this](bool on) {
            return [this, on](const std::vector<int32_t>& s) {
                for (int32_t sector : s) {
                    // Counts on every crossing, even once recording has stopped.
                    setActiveCalls += static_cast<long>(stash->ObjectsOf(sector).size());
                    if (recording)
                        for (const auto& ref : stash->ObjectsOf(sector)) toggles.emplace_back(ref.Get(), on);
                }
            };
        };
        sectors->AddOnActivateListener(*camera, record(true));
        sectors->AddOnDeactivateListener(*camera, record(false));
        Cross();
        recording = false;
    }
    void Cross() {
        for (const Vector3& p : path) {
            camera->transform().SetPosition(p);
            // Called directly, so no engine frame is timed.
            sectors->SectorStatusUpdate(period);
        }
    }
};

void BM_SectorCrossing(benchmark::State& state) {
    Scene s;
    const long before = s.setActiveCalls;
    long crossings = 0;
    for (auto _ : state) {
        s.Cross();
        ++crossings;
    }
    // Inverting the rate reports time per recomputation: 1000 in 2 s shows as 2 ms.
    state.counters["recomputations"] = benchmark::Counter(static_cast<double>(s.path.size() * crossings), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Subtracting the earlier total leaves out the warm-up.
    state.counters["toggles_per_crossing"] = static_cast<double>(s.setActiveCalls - before) / static_cast<double>(crossings);
}
BENCHMARK(BM_SectorCrossing)->Unit(benchmark::kMicrosecond);

void BM_PlainToggleLoop(benchmark::State& state) {
    Scene s;
    for (auto _ : state)
        for (const auto& [go, on] : s.toggles) go->SetActive(on);
    state.counters["toggles_per_crossing"] = static_cast<double>(s.toggles.size());
}
BENCHMARK(BM_PlainToggleLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
