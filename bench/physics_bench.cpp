// The physics layer against raw Bullet doing the same work in the same run: stepping active boxes
// among static buildings, ray and sphere casts into that scene, and trigger tracking of moving
// sensors. Compare each *_Layer case with its *_Bullet case.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Driver.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kBuildings = 400;  // a 20 x 20 grid, 50 units apart
constexpr int kRays = 10000;
constexpr int kSensors = 200;

// A small deterministic generator so both sides get the same scene and the same rays.
struct Lcg {
    uint32_t s = 12345;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

struct Scene {
    struct Box {
        float x, y, z, sx, sy, sz;
    };
    std::vector<Box> statics;  // the ground first, then the buildings
    std::vector<btVector3> boxes;

    explicit Scene(int active) {
        statics.push_back({0, -0.5f, 0, 1000, 1, 1000});
        for (int i = 0; i < kBuildings; ++i) {
            const float x = -475.0f + 50.0f * static_cast<float>(i % 20);
            const float z = -475.0f + 50.0f * static_cast<float>(i / 20);
            statics.push_back({x, 15, z, 10, 30, 10});
        }
        // Boxes in pairs of two stacked, in the streets between the buildings.
        for (int i = 0; i < active; ++i) {
            const int column = i / 2;
            const float x = -450.0f + 2.5f * static_cast<float>(column % 360);
            const float z = -450.0f + 50.0f * static_cast<float>((column / 360) % 19) + 25.0f;
            boxes.emplace_back(x, 0.5f + 1.02f * static_cast<float>(i % 2), z);
        }
    }
};

struct Rays {
    std::vector<btVector3> from, to;
    Rays() {
        Lcg r;
        for (int i = 0; i < kRays; ++i) {
            from.emplace_back(r.Range(-500, 500), 50, r.Range(-500, 500));
            btVector3 target(r.Range(-500, 500), 0, r.Range(-500, 500));
            btVector3 d = (target - from.back()).normalized();
            to.push_back(from.back() + d * 200.0f);
        }
    }
};

// ---- the layer ----

class SensorCounter : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
    void OnTriggerExit(engine::Collider&) override { ++exits; }
    int enters = 0, exits = 0;
};

struct LayerScene {
    engine::Driver driver;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::GameObject*> sensors;

    explicit LayerScene(int active, int sensorCount = 0) {
        Scene s(active);
        for (auto& b : s.statics) {
            auto* go = engine::GameObject::Create("Static");
            go->transform().SetPosition({b.x, b.y, b.z});
            go->AddComponent<engine::BoxCollider>(engine::Vector3{b.sx, b.sy, b.sz});
        }
        for (auto& p : s.boxes) {
            auto* go = engine::GameObject::Create("Box");
            go->transform().SetPosition({p.x(), p.y(), p.z()});
            go->AddComponent<engine::BoxCollider>();
            auto* rb = go->AddComponent<engine::Rigidbody>();
            rb->SetSleepThreshold(0);  // stay active: the step cost of awake bodies
            bodies.push_back(rb);
        }
        for (int i = 0; i < sensorCount; ++i) {
            auto* go = engine::GameObject::Create("Sensor");
            go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            go->AddComponent<engine::SphereCollider>(3.0f)->SetIsTrigger(true);
            go->AddComponent<SensorCounter>();
            sensors.push_back(go);
        }
        engine::Physics::SyncTransforms();
    }
    void Step() { engine::PhysicsWorld::Current().Step(kDt); }
};

// ---- raw Bullet ----

struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;
    std::vector<btCollisionObject*> sensors;
    std::vector<btTransform> poses;
    std::unordered_set<uint64_t> pairs, current;
    long enters = 0, exits = 0;

    explicit BulletScene(int active, int sensorCount = 0) {
        world.setGravity(btVector3(0, -9.81f, 0));
        Scene s(active);
        for (auto& b : s.statics) {
            auto* shape = new btBoxShape(btVector3(b.sx, b.sy, b.sz) * 0.5f);
            shape->setMargin(0.04f);
            shapes.emplace_back(shape);
            auto* obj = new btCollisionObject();
            obj->setCollisionShape(shape);
            obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.x, b.y, b.z)));
            obj->setActivationState(ISLAND_SLEEPING);
            objects.emplace_back(obj);
            world.addCollisionObject(obj, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        auto* box = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
        shapes.emplace_back(box);
        btVector3 inertia;
        box->calculateLocalInertia(1, inertia);
        for (auto& p : s.boxes) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, box, inertia);
            auto* body = new btRigidBody(info);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
            body->setActivationState(DISABLE_DEACTIVATION);
            body->setDamping(0, 0.05f);
            objects.emplace_back(body);
            bodies.push_back(body);
            world.addRigidBody(body);
        }
        auto* sphere = new btSphereShape(3.0f);
        shapes.emplace_back(sphere);
        for (int i = 0; i < sensorCount; ++i) {
            auto* obj = new btCollisionObject();
            obj->setCollisionShape(sphere);
            obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            obj->setActivationState(DISABLE_DEACTIVATION);
            objects.emplace_back(obj);
            sensors.push_back(obj);
            world.addCollisionObject(obj, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
        }
        poses.resize(bodies.size());
    }
    ~BulletScene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void Step() {
        world.stepSimulation(kDt, 0, kDt);
        // The same hand-over the layer makes: every body's pose goes back to the game.
        for (size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
    }

    // Overlapping sensor pairs from the manifolds, diffed against the last step.
    void TrackSensors() {
        current.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            const bool sa = a->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            const bool sb = b->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (!sa && !sb) continue;
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() <= 0) {
                    current.insert(reinterpret_cast<uintptr_t>(a) * 31u + reinterpret_cast<uintptr_t>(b));
                    break;
                }
        }
        for (uint64_t k : current)
            if (!pairs.count(k)) ++enters;
        for (uint64_t k : pairs)
            if (!current.count(k)) ++exits;
        std::swap(pairs, current);
    }
};

btVector3 SensorPosition(int i, long step) {
    const float phase = static_cast<float>(i) * 0.7f + static_cast<float>(step) * 0.05f;
    const float x = -450.0f + 4.5f * static_cast<float>(i) + 20.0f * std::sin(phase);
    return {x, 1.0f, 25.0f + 20.0f * std::cos(phase)};
}

// ---- cases ----

void BM_Step_Layer(benchmark::State& state) {
    LayerScene s(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) s.Step();
    for (auto _ : state) s.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Step_Layer)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_Step_Bullet(benchmark::State& state) {
    BulletScene s(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) s.Step();
    for (auto _ : state) s.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Step_Bullet)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_Rays_Layer(benchmark::State& state) {
    LayerScene s(2000);
    s.Step();
    Rays rays;
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            const btVector3 d = rays.to[i] - rays.from[i];
            engine::RaycastHit hit;
            hits += engine::Physics::Raycast({rays.from[i].x(), rays.from[i].y(), rays.from[i].z()}, {d.x(), d.y(), d.z()}, hit,
                                             d.length());
        }
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Rays_Layer)->Unit(benchmark::kMillisecond);

void BM_Rays_Bullet(benchmark::State& state) {
    BulletScene s(2000);
    s.Step();
    Rays rays;
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            btCollisionWorld::ClosestRayResultCallback cb(rays.from[i], rays.to[i]);
            s.world.rayTest(rays.from[i], rays.to[i], cb);
            hits += cb.hasHit();
        }
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Rays_Bullet)->Unit(benchmark::kMillisecond);

void BM_SphereCasts_Layer(benchmark::State& state) {
    LayerScene s(2000);
    s.Step();
    Rays rays;
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            const btVector3 d = rays.to[i] - rays.from[i];
            engine::RaycastHit hit;
            hits += engine::Physics::SphereCast({rays.from[i].x(), rays.from[i].y(), rays.from[i].z()}, 0.5f, {d.x(), d.y(), d.z()},
                                                hit, d.length());
        }
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_SphereCasts_Layer)->Unit(benchmark::kMillisecond);

void BM_SphereCasts_Bullet(benchmark::State& state) {
    BulletScene s(2000);
    s.Step();
    Rays rays;
    btSphereShape sphere(0.5f);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            btCollisionWorld::ClosestConvexResultCallback cb(rays.from[i], rays.to[i]);
            s.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), rays.from[i]),
                                    btTransform(btQuaternion::getIdentity(), rays.to[i]), cb, 0.0f);
            hits += cb.hasHit();
        }
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_SphereCasts_Bullet)->Unit(benchmark::kMillisecond);

void BM_Sensors_Layer(benchmark::State& state) {
    LayerScene s(500, kSensors);
    long step = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSensors; ++i) {
            const btVector3 p = SensorPosition(i, step);
            s.sensors[i]->transform().SetPosition({p.x(), p.y(), p.z()});
        }
        s.Step();
        ++step;
    }
    long enters = 0;
    for (auto* go : s.sensors) enters += go->GetComponent<SensorCounter>()->enters;
    state.counters["enters_per_step"] = static_cast<double>(enters) / static_cast<double>(step);
}
BENCHMARK(BM_Sensors_Layer)->Unit(benchmark::kMicrosecond);

void BM_Sensors_Bullet(benchmark::State& state) {
    BulletScene s(500, kSensors);
    long step = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSensors; ++i) s.sensors[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), SensorPosition(i, step)));
        s.Step();
        s.TrackSensors();
        ++step;
    }
    state.counters["enters_per_step"] = static_cast<double>(s.enters) / static_cast<double>(step);
}
BENCHMARK(BM_Sensors_Bullet)->Unit(benchmark::kMicrosecond);

}  // namespace
