// A frame of the game scene (logic and physics, headless), started as the game starts, with the
// player standing in the city, with the default population of bodies awake and with 30 times
// that; and raw Bullet stepping the same static city and the same bodies in the same run. Frames are 0.02 s, one physics step each,
// so both sides do one step per iteration.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "content/GameScene.h"
#include "content/Scenes.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

#include "bench/BenchGame.h"
#include "bench/BenchResources.h"

namespace {
[[maybe_unused]] const bool kResources = bench::RequireResources("game_scene_bench");

// A resources folder without the city (a copy, an old checkout) loads an empty scene whose frame
// reads three times too fast: such a run stops instead of reporting it.
void RequireCity(const char* side) {
    const std::size_t errors = static_cast<std::size_t>(engine::Log::Count(engine::LogLevel::Error));
    if (content::DefaultCityLayout().boxes.empty() || errors > 0) {
        std::fprintf(stderr, "game_scene_bench (%s): the city did not load (%zu errors logged); check the resources folder\n",
                     side, errors);
        std::exit(2);
    }
}

constexpr float kDt = 0.02f;
// The open world's traffic: 4 vehicles and 4 pedestrians; and 4 props knocked loose.
constexpr int kDefaultPopulation = 12;

struct Body {
    enum Kind { Car, Person, Prop } kind;
    engine::Vector3 at;
};

// Cars on the east-west streets, people and props on the sidewalks beside them.
std::vector<Body> Population(int count) {
    std::vector<Body> out;
    for (int i = 0; i < count; ++i) {
        auto kind = static_cast<Body::Kind>(i % 3);
        int k = i / 3;
        float x = -470.0f + 7.5f * static_cast<float>(k % 120);
        float street = -300.0f + 100.0f * static_cast<float>(k / 120);
        float z = kind == Body::Car ? street + 3.5f : street + (kind == Body::Person ? 8.5f : -8.5f);
        out.push_back({kind, engine::Vector3(x, kind == Body::Car ? 1.0f : 1.2f, z)});
    }
    return out;
}

engine::Vector3 Size(Body::Kind k) {
    return k == Body::Car ? engine::Vector3(4.2f, 1.4f, 1.8f) : engine::Vector3(0.6f, 1.0f, 0.6f);
}
float Mass(Body::Kind k) { return k == Body::Car ? 1200.0f : k == Body::Person ? 70.0f : 190.0f; }

void GameScene(benchmark::State& state, int population) {
    content::RegisterScenes();
    engine::Driver driver;
    engine::World& world = driver.GetWorld();
    bench::StartGame(world, [&] { world.Frame(kDt); });
    RequireCity("game scene");
    for (const Body& b : Population(population)) {
        auto* go = engine::GameObject::Create("Body");
        go->transform().SetPosition(b.at);
        go->SetLayer(engine::LayerMask::NameToLayer(b.kind == Body::Person ? "Character" : "BigDynamic"));
        if (b.kind == Body::Person) {
            auto* c = go->AddComponent<engine::CapsuleCollider>();
            c->SetRadius(0.3f);
            c->SetHeight(1.8f);
        } else {
            go->AddComponent<engine::BoxCollider>(Size(b.kind));
        }
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(Mass(b.kind));
        rb->SetSleepThreshold(0);  // awake: the cost of bodies in play
        if (b.kind == Body::Person) rb->SetConstraints(engine::kFreezeRotation);
    }
    for (int i = 0; i < 50; ++i) world.Frame(kDt);  // settle
    for (auto _ : state) world.Frame(kDt);
    state.counters["bodies"] = static_cast<double>(population + 1);  // and the player
    state.counters["live_objects"] = static_cast<double>(world.LiveObjectCount());
    state.counters["errors"] = engine::Log::Count(engine::LogLevel::Error);
}

void RawBullet(benchmark::State& state, int population) {
    content::RegisterScenes();
    engine::Driver driver;  // only for the layout's resources
    RequireCity("raw Bullet");
    const content::CityLayout& city = content::DefaultCityLayout();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn(&dispatcher, &broadphase, &solver, &config);
    dyn.setGravity(btVector3(0, -9.81f, 0));
    dyn.setForceUpdateAllAabbs(false);  // as the layer sets it
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](btCollisionShape* shape, const engine::Vector3& at, float mass, bool upright) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z))));
        bodies.push_back(std::make_unique<btRigidBody>(mass, motions.back().get(), shape, inertia));
        if (mass > 0) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        if (upright) bodies.back()->setAngularFactor(0);
        dyn.addRigidBody(bodies.back().get());
    };
    auto half = [](const engine::Vector3& s) { return btVector3(s.x * 0.5f, s.y * 0.5f, s.z * 0.5f); };
    for (const auto* list : {&city.boxes, &city.props})
        for (const content::CityBox& b : *list)
            if (b.collider) add(new btBoxShape(half(b.size)), b.center, 0, false);
    add(new btCapsuleShape(0.3f, 1.2f), city.desc.start.V() + engine::Vector3(0, 0.9f, 0), 70, true);  // the player
    for (const Body& b : Population(population)) {
        if (b.kind == Body::Person) add(new btCapsuleShape(0.3f, 1.2f), b.at, Mass(b.kind), true);
        else add(new btBoxShape(half(Size(b.kind))), b.at, Mass(b.kind), false);
    }
    for (int i = 0; i < 50; ++i) dyn.stepSimulation(kDt, 0, kDt);
    for (auto _ : state) dyn.stepSimulation(kDt, 0, kDt);
    state.counters["bodies"] = static_cast<double>(population + 1);
    for (auto& b : bodies) dyn.removeRigidBody(b.get());
}

void BM_GameScene_Standing(benchmark::State& s) { GameScene(s, 0); }
void BM_GameScene_Default(benchmark::State& s) { GameScene(s, kDefaultPopulation); }
void BM_GameScene_30x(benchmark::State& s) { GameScene(s, 30 * kDefaultPopulation); }
void BM_RawBullet_Default(benchmark::State& s) { RawBullet(s, kDefaultPopulation); }
void BM_RawBullet_30x(benchmark::State& s) { RawBullet(s, 30 * kDefaultPopulation); }
BENCHMARK(BM_GameScene_Standing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameScene_Default)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBullet_Default)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameScene_30x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBullet_30x)->Unit(benchmark::kMicrosecond);

}  // namespace
