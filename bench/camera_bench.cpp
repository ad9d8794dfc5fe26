// The camera rig among 400 buildings: a whole frame of the third-person camera following a walking
// player, and the collision step against the same ray casts made directly through the physics
// layer (CollisionStep_Rig vs CollisionStep_Direct: equal "hits" counters mean equal work).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "camera/CameraCollision.h"
#include "camera/CameraConfigs.h"
#include "camera/CameraManager.h"
#include "camera/CameraRigBuilder.h"
#include "camera/ThirdPersonCameraMode.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;

constexpr int kBuildings = 400;  // a 20 x 20 grid, 12 units apart: 4-unit streets
constexpr int kPoses = 256;

void BuildCity() {
    auto* ground = engine::GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>(Vector3(1000, 1, 1000));
    for (int i = 0; i < kBuildings; ++i) {
        auto* b = engine::GameObject::Create("Building");
        b->transform().SetPosition({-114.0f + 12.0f * static_cast<float>(i % 20), 15, -114.0f + 12.0f * static_cast<float>(i / 20)});
        b->AddComponent<engine::BoxCollider>(Vector3(8, 30, 8));
    }
}

// Walking along a street (x = 0 lies between two building columns), turning the view around.
struct Pose {
    Vector3 target, head, dir;
};
std::vector<Pose> Poses() {
    std::vector<Pose> poses;
    for (int i = 0; i < kPoses; ++i) {
        const float z = -100.0f + 200.0f * static_cast<float>(i) / kPoses;
        const float yaw = 0.1f * static_cast<float>(i);
        const Vector3 target(1.0f, 0.0f, z);
        const Vector3 dir = Vector3(std::sin(yaw), -0.3f, std::cos(yaw)).Normalized();
        poses.push_back({target, target + Vector3(0, 1.6f, 0), dir});
    }
    return poses;
}

struct Rig {
    engine::Driver driver;
    camera::CameraRig rig;
    engine::GameObject* player = nullptr;
    Rig() {
        BuildCity();
        player = engine::GameObject::Create("Player");
        player->transform().SetPosition({1, 0, -100});
        camera::CameraRigOptions options;
        options.keyboardInput = false;
        rig = camera::BuildCameraRig(&player->transform(), options);
        driver.Frames(2);
    }
};

void CameraFrame(benchmark::State& state) {
    Rig r;
    float z = -100;
    for (auto _ : state) {
        z = z > 100 ? -100 : z + 0.05f;  // 3 units a second at 60 frames a second
        r.player->transform().SetPosition({1, 0, z});
        r.driver.Frames(1);
    }
    state.counters["frames"] = static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(r.rig.camera->transform().Position());
}
BENCHMARK(CameraFrame)->Unit(benchmark::kMicrosecond);

void CollisionStep_Rig(benchmark::State& state) {
    Rig r;
    const auto poses = Poses();
    CameraCollision& c = *r.rig.collision;
    const float distance = 3;
    size_t hits = 0;
    float share = 0, allowed = 0;
    size_t i = 0;
    for (auto _ : state) {
        const Pose& p = poses[i++ % poses.size()];
        c.ProcessCollision(p.target, p.head, p.dir, distance, share, allowed);
        hits += c.Target()->LastHitCount() +
                static_cast<const SimpleCollision*>(c.GetCollisionAlgorithm("Simple"))->LastHitCount();
        benchmark::DoNotOptimize(allowed);
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(CollisionStep_Rig);

void CollisionStep_Direct(benchmark::State& state) {
    Rig r;
    const auto poses = Poses();
    const float distance = 3, radius = 0.5f, tolerance = 0.5f;  // the default collision configuration
    std::array<RaycastHit, 10> buffer;
    size_t hits = 0;
    size_t i = 0;
    for (auto _ : state) {
        const Pose& p = poses[i++ % poses.size()];
        const Vector3 n = (p.target - p.head).Normalized();
        const int near = Physics::RaycastNonAlloc(engine::Ray(p.head, n), std::span<RaycastHit>(buffer), radius + 1, Physics::AllLayers);
        // With nothing between head and target the view ray starts at the target.
        auto all = Physics::RaycastAll(engine::Ray(p.target, -p.dir), distance + tolerance);
        hits += static_cast<size_t>(near) + all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(CollisionStep_Direct);

// An override file of N keys in one sub-mode read into a configuration: the fitted complexity must
// read O(N) (a reader that searched the keys so far took 15 s for 64,000).
void ConfigOverrideLoad(benchmark::State& state) {
    engine::Driver driver;
    auto* config = engine::GameObject::Create("Config")->AddComponent<EmptyConfig>();
    std::string text = "{\"Default\": {";
    for (int64_t i = 0; i < state.range(0); ++i)
        text += (i ? "," : "") + std::string("\"Key") + std::to_string(i) + "\": [\"Range\", 1, 0, 2]";
    text += "}}";
    for (auto _ : state) benchmark::DoNotOptimize(config->DeserializeText(text, "bench"));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ConfigOverrideLoad)->RangeMultiplier(4)->Range(1000, 64000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
