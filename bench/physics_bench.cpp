// The physics layer against raw Bullet doing the same work in the same run: stepping boxes among
// static buildings (all awake, mostly asleep, or listening to their collisions), ray and sphere
// casts into that scene, and trigger tracking of moving sensors. Compare each *_Layer case with
// its *_Bullet case; the counters (touching manifolds, events per step) must agree.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Driver.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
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
        // Boxes in pairs of two stacked, along the streets between the building rows: a row of
        // buildings spans z = -480 + 50k .. -470 + 50k, so z = -450 + 50k is the middle of a
        // street (19 streets of 360 stacks: up to 13,680 boxes).
        for (int i = 0; i < active; ++i) {
            const int column = i / 2;
            const float x = -450.0f + 2.5f * static_cast<float>(column % 360);
            const float z = -450.0f + 50.0f * static_cast<float>((column / 360) % 19);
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

// ---- what a case builds ----

struct Options {
    int boxes = 0;
    int sensors = 0;
    bool mostlySleep = false;  // only every 10th box is kept awake; the rest settle and sleep
    bool receivers = false;    // every box listens to its collisions
};

bool KeptAwake(const Options& o, size_t box) { return !o.mostlySleep || box % 10 == 0; }

// The sleep thresholds the layer derives from Rigidbody's default (0.005 energy per mass).
const float kSleepSpeed = std::sqrt(2.0f * 0.005f);

// Manifolds with a point within the layer's contact offset: the same figure for both sides when
// both simulate the same motion.
int TouchingManifolds(btDispatcher& d) {
    int touching = 0;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= engine::physics_detail::kContactOffset) {
                ++touching;
                break;
            }
    }
    return touching;
}

// Events heard, counted the same way on both sides: a pair is heard once by each side that listens.
struct Heard {
    long enters = 0, stays = 0, exits = 0, contacts = 0;
};

// ---- the layer ----

class SensorCounter : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider&) override { ++heard.enters; }
    void OnTriggerExit(engine::Collider&) override { ++heard.exits; }
    Heard heard;
};

class ContactCounter : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& c) override { Count(heard.enters, c); }
    void OnCollisionStay(const engine::Collision& c) override { Count(heard.stays, c); }
    void OnCollisionExit(const engine::Collision& c) override { Count(heard.exits, c); }
    Heard heard;

private:
    void Count(long& phase, const engine::Collision& c) {
        ++phase;
        heard.contacts += static_cast<long>(c.contacts.size());
    }
};

struct LayerScene {
    engine::Driver driver;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::GameObject*> sensors;
    std::vector<ContactCounter*> listeners;

    explicit LayerScene(const Options& o) {
        Scene s(o.boxes);
        for (auto& b : s.statics) {
            auto* go = engine::GameObject::Create("Static");
            go->transform().SetPosition({b.x, b.y, b.z});
            go->AddComponent<engine::BoxCollider>(engine::Vector3{b.sx, b.sy, b.sz});
        }
        for (size_t i = 0; i < s.boxes.size(); ++i) {
            const btVector3& p = s.boxes[i];
            auto* go = engine::GameObject::Create("Box");
            go->transform().SetPosition({p.x(), p.y(), p.z()});
            go->AddComponent<engine::BoxCollider>();
            auto* rb = go->AddComponent<engine::Rigidbody>();
            if (KeptAwake(o, i)) rb->SetSleepThreshold(0);  // stays awake: the step cost of awake bodies
            if (o.receivers) listeners.push_back(go->AddComponent<ContactCounter>());
            bodies.push_back(rb);
        }
        for (int i = 0; i < o.sensors; ++i) {
            auto* go = engine::GameObject::Create("Sensor");
            go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            go->AddComponent<engine::SphereCollider>(3.0f)->SetIsTrigger(true);
            go->AddComponent<SensorCounter>();
            sensors.push_back(go);
        }
        engine::Physics::SyncTransforms();
    }
    void Step() { engine::PhysicsWorld::Current().Step(kDt); }
    int Touching() { return TouchingManifolds(engine::PhysicsWorld::Current().Internal().dispatcher); }
    Heard Collisions() const {
        Heard h;
        for (auto* l : listeners) {
            h.enters += l->heard.enters;
            h.stays += l->heard.stays;
            h.exits += l->heard.exits;
            h.contacts += l->heard.contacts;
        }
        return h;
    }
    Heard Triggers() const {
        Heard h;
        for (auto* go : sensors) {
            h.enters += go->GetComponent<SensorCounter>()->heard.enters;
            h.exits += go->GetComponent<SensorCounter>()->heard.exits;
        }
        return h;
    }
};

// ---- raw Bullet ----

// What a raw-Bullet game would hand its listeners: the touching points of one pair.
struct RawContact {
    btVector3 point, normal;
    float separation;
};

struct RawListener {
    virtual ~RawListener() = default;
    virtual void OnContact(int phase, const std::vector<RawContact>& contacts) = 0;
};

struct RawCounter final : RawListener {
    void OnContact(int phase, const std::vector<RawContact>& contacts) override {
        ++(phase == 0 ? heard.enters : phase == 1 ? heard.stays : heard.exits);
        heard.contacts += static_cast<long>(contacts.size());
    }
    Heard heard;
};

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
    std::vector<RawCounter> counters;  // one per box with receivers, hung as the user pointer
    // Pairs touching at the last step, keyed by the two objects: whether a pair is new.
    struct Seen {
        uint32_t step;
        const btCollisionObject *a, *b;
    };
    std::unordered_map<uint64_t, Seen> pairs;
    uint32_t stepIndex = 0;
    std::vector<RawContact> scratch;
    Heard triggers;

    explicit BulletScene(const Options& o) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_splitImpulse = 1;  // as the layer sets it
        world.setForceUpdateAllAabbs(false);       // likewise: static bounds are not refreshed each step
        Scene s(o.boxes);
        for (auto& b : s.statics) {
            auto* shape = new btBoxShape(btVector3(b.sx, b.sy, b.sz) * 0.5f);
            shape->setMargin(0.04f);
            shapes.emplace_back(shape);
            auto* obj = new btCollisionObject();
            obj->setCollisionShape(shape);
            obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.x, b.y, b.z)));
            obj->setActivationState(ISLAND_SLEEPING);
            obj->setFriction(0.6f);
            objects.emplace_back(obj);
            world.addCollisionObject(obj, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        auto* box = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
        shapes.emplace_back(box);
        btVector3 inertia;
        box->calculateLocalInertia(1, inertia);
        if (o.receivers) counters.resize(s.boxes.size());
        for (size_t i = 0; i < s.boxes.size(); ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, box, inertia);
            info.m_friction = 0.6f;
            auto* body = new btRigidBody(info);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), s.boxes[i]));
            body->setSleepingThresholds(kSleepSpeed, kSleepSpeed);
            if (KeptAwake(o, i)) body->setActivationState(DISABLE_DEACTIVATION);
            body->setDamping(0, 0.05f);
            if (o.receivers) body->setUserPointer(static_cast<RawListener*>(&counters[i]));
            objects.emplace_back(body);
            bodies.push_back(body);
            world.addRigidBody(body);
        }
        auto* sphere = new btSphereShape(3.0f);
        shapes.emplace_back(sphere);
        for (int i = 0; i < o.sensors; ++i) {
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
        // The same hand-over the layer makes: every moving body's pose goes back to the game.
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->isActive()) poses[i] = bodies[i]->getWorldTransform();
    }
    int Touching() { return TouchingManifolds(dispatcher); }

    static uint64_t Key(const btCollisionObject* a, const btCollisionObject* b) {
        if (a > b) std::swap(a, b);
        return reinterpret_cast<uintptr_t>(a) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(b);
    }

    // The pairs touching this step, diffed against the last one; `limit` is the touching
    // distance, `wanted` picks the pairs that count, `hear` is called once per listening side.
    template <class Wanted, class Hear>
    void Track(float limit, Wanted wanted, Hear hear) {
        ++stepIndex;
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (!wanted(a, b)) continue;
            scratch.clear();
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() <= limit)
                    scratch.push_back({(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, p.m_normalWorldOnB, p.getDistance()});
            }
            if (scratch.empty()) continue;
            auto [it, fresh] = pairs.try_emplace(Key(a, b), Seen{stepIndex, a, b});
            it->second.step = stepIndex;
            hear(a, b, fresh ? 0 : 1, scratch);
        }
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->second.step == stepIndex) {
                ++it;
                continue;
            }
            scratch.clear();
            hear(it->second.a, it->second.b, 2, scratch);
            it = pairs.erase(it);
        }
    }

    void TrackCollisions() {
        Track(
            engine::physics_detail::kContactOffset, [](const btCollisionObject*, const btCollisionObject*) { return true; },
            [](const btCollisionObject* a, const btCollisionObject* b, int phase, const std::vector<RawContact>& contacts) {
                for (const btCollisionObject* o : {a, b})
                    if (auto* l = static_cast<RawListener*>(o->getUserPointer())) l->OnContact(phase, contacts);
            });
    }

    // Sensors: a pair of two sensors is heard by both, as on the layer.
    void TrackSensors() {
        Track(
            0.0f,
            [](const btCollisionObject* a, const btCollisionObject* b) {
                return (a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            },
            [this](const btCollisionObject* a, const btCollisionObject* b, int phase, const std::vector<RawContact>&) {
                if (phase == 1) return;  // the sensors count enters and exits only
                for (const btCollisionObject* o : {a, b})
                    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) ++(phase == 0 ? triggers.enters : triggers.exits);
            });
    }
    Heard Collisions() const {
        Heard h;
        for (auto& c : counters) {
            h.enters += c.heard.enters;
            h.stays += c.heard.stays;
            h.exits += c.heard.exits;
            h.contacts += c.heard.contacts;
        }
        return h;
    }
};

btVector3 SensorPosition(int i, long step) {
    const float phase = static_cast<float>(i) * 0.7f + static_cast<float>(step) * 0.05f;
    const float x = -450.0f + 4.5f * static_cast<float>(i) + 20.0f * std::sin(phase);
    return {x, 1.0f, 25.0f + 20.0f * std::cos(phase)};
}

// ---- cases ----

// The timed work of every case goes through here, out of line, so an instruction counter can
// collect exactly the timed steps (bench/counts.py) and leave the scene building out.
template <class F>
[[gnu::noinline]] void Timed(F&& work) {
    work();
}

// Both sides report the touching manifolds at the end: equal figures mean equal motion.
template <class S>
void Finish(benchmark::State& state, S& s) {
    state.counters["touching"] = s.Touching();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class S>
void StepCase(benchmark::State& state, Options o, int settle) {
    o.boxes = static_cast<int>(state.range(0));
    S s(o);
    for (int i = 0; i < settle; ++i) s.Step();
    for (auto _ : state) Timed([&] { s.Step(); });
    Finish(state, s);
}

void BM_Step_Layer(benchmark::State& state) { StepCase<LayerScene>(state, {}, 10); }
void BM_Step_Bullet(benchmark::State& state) { StepCase<BulletScene>(state, {}, 10); }
BENCHMARK(BM_Step_Layer)->Arg(100)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_Bullet)->Arg(100)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// A city where nine boxes in ten have gone to sleep (settled for 4 s first).
void BM_Sleeping_Layer(benchmark::State& state) { StepCase<LayerScene>(state, {.mostlySleep = true}, 200); }
void BM_Sleeping_Bullet(benchmark::State& state) { StepCase<BulletScene>(state, {.mostlySleep = true}, 200); }
BENCHMARK(BM_Sleeping_Layer)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sleeping_Bullet)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// Every box listens to its collisions: the pairs are diffed and each listening side gets the
// touching points (the raw side gathers the same points and calls a virtual listener).
void HeardCounters(benchmark::State& state, const Heard& h, long steps) {
    const double n = static_cast<double>(steps);
    state.counters["enters_per_step"] = static_cast<double>(h.enters) / n;
    state.counters["stays_per_step"] = static_cast<double>(h.stays) / n;
    state.counters["exits_per_step"] = static_cast<double>(h.exits) / n;
    state.counters["contacts_per_step"] = static_cast<double>(h.contacts) / n;
}

// The stacks settle first (the upper boxes land), so the timed steps hear the resting contacts.
constexpr int kSettle = 30;

void BM_Callbacks_Layer(benchmark::State& state) {
    LayerScene s({.boxes = static_cast<int>(state.range(0)), .receivers = true});
    for (int i = 0; i < kSettle; ++i) s.Step();
    for (auto* l : s.listeners) l->heard = {};
    long steps = 0;
    for (auto _ : state) {
        Timed([&] { s.Step(); });
        ++steps;
    }
    HeardCounters(state, s.Collisions(), steps);
    Finish(state, s);
}
void BM_Callbacks_Bullet(benchmark::State& state) {
    BulletScene s({.boxes = static_cast<int>(state.range(0)), .receivers = true});
    for (int i = 0; i < kSettle; ++i) {
        s.Step();
        s.TrackCollisions();
    }
    for (auto& c : s.counters) c.heard = {};
    long steps = 0;
    for (auto _ : state) {
        Timed([&] {
            s.Step();
            s.TrackCollisions();
        });
        ++steps;
    }
    HeardCounters(state, s.Collisions(), steps);
    Finish(state, s);
}
BENCHMARK(BM_Callbacks_Layer)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Callbacks_Bullet)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_Rays_Layer(benchmark::State& state) {
    LayerScene s({.boxes = 2000});
    s.Step();
    Rays rays;
    int hits = 0;
    for (auto _ : state) {
        Timed([&] {
            for (int i = 0; i < kRays; ++i) {
                const btVector3 d = rays.to[i] - rays.from[i];
                engine::RaycastHit hit;
                hits += engine::Physics::Raycast({rays.from[i].x(), rays.from[i].y(), rays.from[i].z()}, {d.x(), d.y(), d.z()}, hit,
                                                 d.length());
            }
        });
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Rays_Layer)->Unit(benchmark::kMillisecond);

void BM_Rays_Bullet(benchmark::State& state) {
    BulletScene s({.boxes = 2000});
    s.Step();
    Rays rays;
    int hits = 0;
    for (auto _ : state) {
        Timed([&] {
            for (int i = 0; i < kRays; ++i) {
                btCollisionWorld::ClosestRayResultCallback cb(rays.from[i], rays.to[i]);
                s.world.rayTest(rays.from[i], rays.to[i], cb);
                hits += cb.hasHit();
            }
        });
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Rays_Bullet)->Unit(benchmark::kMillisecond);

void BM_SphereCasts_Layer(benchmark::State& state) {
    LayerScene s({.boxes = 2000});
    s.Step();
    Rays rays;
    int hits = 0;
    for (auto _ : state) {
        Timed([&] {
            for (int i = 0; i < kRays; ++i) {
                const btVector3 d = rays.to[i] - rays.from[i];
                engine::RaycastHit hit;
                hits += engine::Physics::SphereCast({rays.from[i].x(), rays.from[i].y(), rays.from[i].z()}, 0.5f, {d.x(), d.y(), d.z()},
                                                    hit, d.length());
            }
        });
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_SphereCasts_Layer)->Unit(benchmark::kMillisecond);

void BM_SphereCasts_Bullet(benchmark::State& state) {
    BulletScene s({.boxes = 2000});
    s.Step();
    Rays rays;
    btSphereShape sphere(0.5f);
    int hits = 0;
    for (auto _ : state) {
        Timed([&] {
            for (int i = 0; i < kRays; ++i) {
                btCollisionWorld::ClosestConvexResultCallback cb(rays.from[i], rays.to[i]);
                s.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), rays.from[i]),
                                        btTransform(btQuaternion::getIdentity(), rays.to[i]), cb, 0.0f);
                hits += cb.hasHit();
            }
        });
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_SphereCasts_Bullet)->Unit(benchmark::kMillisecond);

// Moving trigger sensors among resting boxes, each sensor counting its enters and exits.
void TriggerCounters(benchmark::State& state, const Heard& h, long steps) {
    state.counters["enters_per_step"] = static_cast<double>(h.enters) / static_cast<double>(steps);
    state.counters["exits_per_step"] = static_cast<double>(h.exits) / static_cast<double>(steps);
}

void BM_Sensors_Layer(benchmark::State& state) {
    LayerScene s({.boxes = 500, .sensors = kSensors});
    long step = 0;
    for (auto _ : state) {
        Timed([&] {
            for (int i = 0; i < kSensors; ++i) {
                const btVector3 p = SensorPosition(i, step);
                s.sensors[i]->transform().SetPosition({p.x(), p.y(), p.z()});
            }
            s.Step();
        });
        ++step;
    }
    TriggerCounters(state, s.Triggers(), step);
}
BENCHMARK(BM_Sensors_Layer)->Unit(benchmark::kMicrosecond);

void BM_Sensors_Bullet(benchmark::State& state) {
    BulletScene s({.boxes = 500, .sensors = kSensors});
    long step = 0;
    for (auto _ : state) {
        Timed([&] {
            for (int i = 0; i < kSensors; ++i) s.sensors[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), SensorPosition(i, step)));
            s.Step();
            s.TrackSensors();
        });
        ++step;
    }
    TriggerCounters(state, s.triggers, step);
}
BENCHMARK(BM_Sensors_Bullet)->Unit(benchmark::kMicrosecond);

// Both sides in one run, a step of each in turn: whatever the machine does meanwhile (other
// processes, the cache's state, the clock) falls on both alike, so their ratio holds where two
// separate cases drift apart. Which side steps first alternates, so neither always starts with
// the other's data in the cache.
void PairedCase(benchmark::State& state, Options o, int settle) {
    o.boxes = static_cast<int>(state.range(0));
    LayerScene layer(o);
    BulletScene raw(o);
    // With receivers the raw side hands each listener its pairs' contacts, as the layer does.
    const auto rawStep = [&] {
        raw.Step();
        if (o.receivers) raw.TrackCollisions();
    };
    for (int i = 0; i < settle; ++i) {
        layer.Step();
        rawStep();
    }
    for (auto* l : layer.listeners) l->heard = {};
    for (auto& c : raw.counters) c.heard = {};
    using Clock = std::chrono::steady_clock;
    Clock::duration layerTime{}, rawTime{};
    bool layerFirst = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (layerFirst) layer.Step();
        else rawStep();
        const auto t1 = Clock::now();
        if (layerFirst) rawStep();
        else layer.Step();
        const auto t2 = Clock::now();
        layerTime += layerFirst ? t1 - t0 : t2 - t1;
        rawTime += layerFirst ? t2 - t1 : t1 - t0;
        layerFirst = !layerFirst;
    }
    if (o.receivers) {
        // Both sides must have heard the same: equal events per step.
        const Heard a = layer.Collisions(), b = raw.Collisions();
        const double n = static_cast<double>(state.iterations());
        state.counters["stays_per_step"] = static_cast<double>(a.stays) / n;
        state.counters["stays_per_step_raw"] = static_cast<double>(b.stays) / n;
        state.counters["contacts_per_step"] = static_cast<double>(a.contacts) / n;
        state.counters["contacts_per_step_raw"] = static_cast<double>(b.contacts) / n;
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["layer_us"] = std::chrono::duration<double, std::micro>(layerTime).count() / steps;
    state.counters["raw_us"] = std::chrono::duration<double, std::micro>(rawTime).count() / steps;
    state.counters["layer_over_raw"] = static_cast<double>(layerTime.count()) / static_cast<double>(rawTime.count());
    state.counters["touching"] = layer.Touching();
    state.counters["touching_raw"] = raw.Touching();
}

void BM_Paired_Step(benchmark::State& state) { PairedCase(state, {}, 10); }
void BM_Paired_Sleeping(benchmark::State& state) { PairedCase(state, {.mostlySleep = true}, 200); }
void BM_Paired_Callbacks(benchmark::State& state) { PairedCase(state, {.receivers = true}, kSettle); }
BENCHMARK(BM_Paired_Step)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
// A step of 8,000 boxes takes over 0.1 s a side: a longer run gives it more than a few steps.
BENCHMARK(BM_Paired_Step)->Arg(8000)->MinTime(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paired_Sleeping)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paired_Callbacks)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paired_Callbacks)->Arg(8000)->MinTime(3)->Unit(benchmark::kMicrosecond);

}  // namespace
