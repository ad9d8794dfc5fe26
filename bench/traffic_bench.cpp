// 200 traffic cars on the city's car road map over flat ground, frames of 0.02 s (one physics step
// each): every car driven by a TrafficDriver, against the same cars with no driver logic, in the same
// run. The wheels-only cars replay, frame by frame, the inputs the drivers gave in a recording run
// of the same scene, so both sides move the same cars the same way: the physics work is equal
// (checked by the equal distance travelled and wheel contacts) and the difference is the drivers.
// The look-ahead sensor boxes stay on both sides (the replay resizes them as the drivers did), so
// Bullet sees the same world; only the driver component is gone from the baseline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "city/RoadMaps.h"
#include "city/TrafficDriver.h"
#include "city/TrafficManager.h"
#include "engine/core/Resources.h"
#include "content/Templates.h"
#include "content/VehicleTemplates.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "framework/PoolManager.h"

#include "bench/BenchResources.h"

namespace {
[[maybe_unused]] const bool kResources = bench::RequireResources("traffic_bench");
constexpr float kDt = 0.02f;
constexpr int kCars = 200;
constexpr int kSettleFrames = 75;  // on the wheels, past the drivers' 1 s start-speed routine
constexpr int kFrames = 400;       // timed: 8 s of driving

// One car's frame: what its driver did to it and how deep its look-ahead box was.
struct RecordedFrame {
    TrafficDriverInput input;
    float sensorDepth = 0, sensorCentre = 0;
};
using Recording = std::vector<std::vector<RecordedFrame>>;  // [car][frame]

// Plays one car's recorded frames back, in place of its driver.
class InputReplay : public engine::Behaviour {
public:
    TrafficCarControls controls;
    engine::Ref<engine::BoxCollider> sensor;
    const std::vector<RecordedFrame>* frames = nullptr;
    size_t next = 0;

    void Update() override {
        if (!frames || next >= frames->size()) return;
        const RecordedFrame& f = (*frames)[next++];
        if (engine::BoxCollider* box = sensor.Get(); box && box->Size().z != f.sensorDepth) {
            engine::Vector3 size = box->Size(), centre = box->Center();
            size.z = f.sensorDepth;
            centre.z = f.sensorCentre;
            box->SetSize(size);
            box->SetCenter(centre);
        }
        controls.Apply(f.input);
    }
};

// The scene both sides start from: the same cars on the same lanes, driven until settled.
class TrafficScene {
public:
    TrafficScene() {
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
        for (int32_t i = 0; i < map.Count() && Cars() < kCars; ++i) {
            for (const RoadMapLink& l : map[i].links) {
                if (Cars() >= kCars) break;
                if (TrafficDriver* d = traffic->SpawnCivilianCar(engine::Templates::Get(content::kSedanTemplate), i, l.index, 1 + Cars() % 2)) {
                    drivers.emplace_back(d);
                    cars.emplace_back(d->RootBody.Get());
                }
            }
        }
        driver.Frames(kSettleFrames, kDt);
        for (auto& car : cars) last.push_back(car ? car->transform().Position() : engine::Vector3());
    }

    int Cars() const { return static_cast<int>(cars.size()); }

    // Hands every car from its driver to a replay of `recording`; without `sensors` the look-ahead
    // boxes go too.
    void ReplaceDriversWith(const Recording& recording, bool sensors) {
        for (size_t i = 0; i < drivers.size(); ++i) {
            TrafficDriver* d = drivers[i].Get();
            if (!d) continue;
            auto* replay = d->gameObject().AddComponent<InputReplay>();
            replay->controls.Bind(cars[i].Get());
            replay->frames = &recording[i];
            if (sensors) replay->sensor = d->Trigger();
            else if (engine::BoxCollider* box = d->Trigger()) engine::DestroyImmediate(box);
            d->DeInit();
            engine::DestroyImmediate(d);
        }
    }

    void Record(Recording& recording) {
        recording.assign(drivers.size(), {});
        for (int f = 0; f < kFrames; ++f) {
            driver.Frames(1, kDt);
            for (size_t i = 0; i < drivers.size(); ++i) {
                RecordedFrame frame;
                if (TrafficDriver* d = drivers[i].Get()) {
                    frame.input = d->LastInput();
                    if (engine::BoxCollider* box = d->Trigger()) {
                        frame.sensorDepth = box->Size().z;
                        frame.sensorCentre = box->Center().z;
                    }
                }
                recording[i].push_back(frame);
            }
        }
    }

    // One frame, and the counters that show both sides moved the cars alike.
    void Frame() {
        driver.Frames(1, kDt);
        for (size_t i = 0; i < cars.size(); ++i) {
            engine::Rigidbody* car = cars[i].Get();
            if (!car) continue;
            const engine::Vector3 at = car->transform().Position();
            distance += (at - last[i]).Magnitude();
            last[i] = at;
            for (const auto& w : wheels(i))
                if (w && w->isGrounded()) ++wheelContacts;
        }
    }

    long long PhysicsSteps() { return driver.GetWorld().Time().fixedStepCount; }

    double distance = 0;
    long long wheelContacts = 0;

private:
    const std::vector<engine::Ref<engine::WheelCollider>>& wheels(size_t i) {
        if (wheelLists.size() != cars.size()) {
            wheelLists.resize(cars.size());
            for (size_t c = 0; c < cars.size(); ++c)
                if (engine::Rigidbody* car = cars[c].Get())
                    for (engine::WheelCollider* w : car->GetComponentsInChildren<engine::WheelCollider>(true))
                        wheelLists[c].emplace_back(w);
        }
        return wheelLists[i];
    }

    engine::Driver driver;
    std::vector<engine::Ref<TrafficDriver>> drivers;
    std::vector<engine::Ref<engine::Rigidbody>> cars;
    std::vector<engine::Vector3> last;
    std::vector<std::vector<engine::Ref<engine::WheelCollider>>> wheelLists;
};

const Recording& DriversRecording() {
    static Recording recording;
    if (recording.empty()) {
        TrafficScene scene;
        scene.Record(recording);
    }
    return recording;
}

enum class Side { Drivers, WheelsOnly, BareCars };

void Traffic(benchmark::State& state, Side side) {
    const Recording* recording = side == Side::Drivers ? nullptr : &DriversRecording();
    TrafficScene scene;
    if (recording) scene.ReplaceDriversWith(*recording, side == Side::WheelsOnly);
    const long long steps = scene.PhysicsSteps();
    for (auto _ : state) scene.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["cars"] = scene.Cars();
    state.counters["steps_per_frame"] = static_cast<double>(scene.PhysicsSteps() - steps) / frames;
    state.counters["distance"] = scene.distance;
    state.counters["wheel_contacts"] = static_cast<double>(scene.wheelContacts);
}

void BM_TrafficDrivers200(benchmark::State& state) { Traffic(state, Side::Drivers); }
void BM_TrafficWheelsOnly200(benchmark::State& state) { Traffic(state, Side::WheelsOnly); }
// The same replay without the look-ahead boxes: what the sensors cost Bullet.
void BM_TrafficBareCars200(benchmark::State& state) { Traffic(state, Side::BareCars); }
BENCHMARK(BM_TrafficDrivers200)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_TrafficWheelsOnly200)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_TrafficBareCars200)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
}  // namespace
