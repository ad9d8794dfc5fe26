// 100 combat NPCs deciding and moving: each chases one of four targets that circle through a block
// of buildings, on frames of 0.02 s (one physics step each). The same scene with the navigation
// mesh (paths planned on the 0.5 s decision tick) against it without a mesh (a straight run at the
// target), and the scene with its targets and no NPCs; the navigation share is the time spent in
// the fighters' path queries over the whole timed frame time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/BenchResources.h"
#include "city/BaseNPC.h"
#include "city/HumanoidStatusNPC.h"
#include "city/SmartHumanoidController.h"
#include "content/NpcTemplates.h"
#include "content/Templates.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "framework/PoolManager.h"

namespace {
[[maybe_unused]] const bool kResources = bench::RequireResources("npc_bench");
using engine::Vector3;
constexpr float kDt = 0.02f;
constexpr int kNpcs = 100;
constexpr int kTargets = 4;
constexpr int kFrames = 500;  // 10 s

// A target walking a circle round the middle of the block.
class Circler : public engine::Behaviour {
public:
    float radius = 30, phase = 0;
    void Update() override {
        const float a = phase + 0.15f * engine::Time::GameTime();
        transform().SetPosition(Vector3(radius * std::cos(a), 0, radius * std::sin(a)));
    }
};

class NpcScene {
public:
    NpcScene(bool mesh, int npcs) {
        content::RegisterTemplates();
        engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        Box("Ground", {0, -0.5f, 0}, {200, 1, 200}, "Terrain");
        // Buildings in a 4 x 4 grid, streets of 12 between them.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) Box("Block", {-54.0f + 36 * i, 4, -54.0f + 36 * j}, {24, 8, 24}, "SimpleStaticObject");
        if (mesh) {
            engine::NavMeshBuildSettings settings;
            settings.cellSize = 0.5f;
            engine::NavMesh::BuildFromScene(settings, engine::LayerMask::GetMask({"Terrain", "SimpleStaticObject"}));
        }
        for (int t = 0; t < kTargets; ++t) {
            auto* o = engine::GameObject::Create("Target");
            o->AddComponent<engine::BoxCollider>(Vector3(0.6f, 1.8f, 0.6f))->SetCenter(Vector3(0, 0.9f, 0));
            auto* circler = o->AddComponent<Circler>();
            circler->phase = 6.2831853f * static_cast<float>(t) / kTargets;
            circler->radius = t % 2 ? 18.0f : 54.0f;  // along the inner and the outer ring of streets
            auto* hit = o->AddComponent<HitEntity>();
            hit->Faction = Faction::Player;
            hit->Health.Setup(1e9f, 1e9f);
            hit->Initialization(true, false);
            targets.push_back(hit);
        }
        PoolManager::PoolConfig config;
        config.InitialCount = 0;
        config.MaximumCount = kNpcs;
        for (const char* name : {content::kNpcHumanTemplate, content::kNpcSmartControllerTemplate}) {
            config.Prefab = engine::Templates::Get(name);
            PoolManager::Instance().InitCustomConfig(config);
        }
        driver.Frames(1, kDt);
        for (int n = 0; n < npcs; ++n) {
            // On the streets: the rings at 18 and 54 and the cross streets between the blocks.
            const float along = -80.0f + 160.0f * static_cast<float>(n) / npcs;
            const float street = n % 2 ? -36.0f : 36.0f;
            const Vector3 at = n % 4 < 2 ? Vector3(street, 0, along) : Vector3(along, 0, street);
            engine::GameObject* o = PoolManager::Instance().GetFromPool(engine::Templates::Get(content::kNpcHumanTemplate), at,
                                                                        engine::Quaternion::Identity());
            if (!o) break;
            auto* status = o->GetComponent<HumanoidStatusNPC>();
            status->Faction = Faction::Gang;
            status->SmartActionType = ActionType::Agressive;
            status->Health.Setup(1e9f, 1e9f);
            status->Ragdollable = false;
            if (auto* smart = dynamic_cast<SmartHumanoidController*>(status->BaseNPC->ChangeController(NPCControllerType::Smart))) {
                smart->AddPersonalTarget(targets[static_cast<size_t>(n % kTargets)]);
                fighters.emplace_back(smart);
            }
        }
        driver.Frames(50, kDt);  // a second of settling: everybody on its way
    }
    void Frame() { driver.Frames(1, kDt); }
    int Fighters() const {
        int n = 0;
        for (const auto& f : fighters) n += f && f->IsInited;
        return n;
    }

private:
    static void Box(const char* name, const Vector3& at, const Vector3& size, const char* layer) {
        auto* o = engine::GameObject::Create(name);
        o->SetLayer(engine::LayerMask::NameToLayer(layer));
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>(size);
    }
    engine::Driver driver;
    std::vector<HitEntity*> targets;
    std::vector<engine::Ref<SmartHumanoidController>> fighters;
};

void Npcs(benchmark::State& state, bool mesh, int npcs) {
    NpcScene scene(mesh, npcs);
    const int64_t queries = SmartHumanoidController::NavQueries();
    const double navSeconds = SmartHumanoidController::NavQuerySeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.Frame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fighters"] = scene.Fighters();
    state.counters["nav_queries_per_frame"] = static_cast<double>(SmartHumanoidController::NavQueries() - queries) / frames;
    state.counters["nav_share"] = total > 0 ? (SmartHumanoidController::NavQuerySeconds() - navSeconds) / total : 0;
    engine::NavMesh::Clear();
}

void BM_Npcs100OnTheMesh(benchmark::State& state) { Npcs(state, true, kNpcs); }
// Without a mesh the fighters run straight at their targets (into the buildings' walls).
void BM_Npcs100Straight(benchmark::State& state) { Npcs(state, false, kNpcs); }
// The scene with its moving targets and no NPCs.
void BM_NoNpcs(benchmark::State& state) { Npcs(state, true, 0); }
BENCHMARK(BM_Npcs100OnTheMesh)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_Npcs100Straight)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_NoNpcs)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
}  // namespace
