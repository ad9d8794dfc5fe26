// 50 cars driving on a city-sized ground: the engine's WheelCollider (inside the physics layer)
// against the same wheels made with Bullet's raycast vehicle directly. Both sides: a 1500 kg
// 1.8 x 0.5 x 4.2 box on four wheels of radius 0.35, suspension 0.3, driven forward with a slight
// steer, their ground rays cast the same way (Bullet's closest-hit ray with the GJK convex cast,
// skipping the car's own body). The tyre models differ (the layer's slip curves against Bullet's
// friction impulses), so the ratio compares two wheel models over the same rays and suspension:
// "grounded" checks that both touch the ground with all 200 wheels; "distance_50" (m) and
// "speed_50" (m/s), the cars' mean travel and speed after the 50 settling steps (the same steps
// on both sides), show how alike they move.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <memory>
#include <vector>

#include "engine/core/Driver.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kCars = 50;
constexpr float kMass = 1500, kRadius = 0.35f, kTravel = 0.3f, kSpring = 36800, kDamper = 3680;
constexpr float kHalfTrack = 0.8f, kHalfBase = 1.3f, kMountY = -0.2f;

btVector3 CarStart(int i) { return btVector3(static_cast<float>(i % 10) * 20 - 90, 0.8f, static_cast<float>(i / 10) * 30 - 60); }

struct LayerCars {
    engine::Driver driver;
    std::vector<engine::WheelCollider*> wheels;
    std::vector<engine::Rigidbody*> cars;

    LayerCars() {
        auto* ground = engine::GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3{1000, 1, 1000});
        for (int i = 0; i < kCars; ++i) {
            const btVector3 p = CarStart(i);
            auto* car = engine::GameObject::Create("Car");
            car->transform().SetPosition({p.x(), p.y(), p.z()});
            car->AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 0.5f, 4.2f});
            auto* rb = car->AddComponent<engine::Rigidbody>();
            rb->SetMass(kMass);
            rb->SetSleepThreshold(0);
            cars.push_back(rb);
            for (int w = 0; w < 4; ++w) {
                auto* go = engine::GameObject::Create("Wheel", &car->transform());
                go->transform().SetLocalPosition({w % 2 ? kHalfTrack : -kHalfTrack, kMountY, w < 2 ? kHalfBase : -kHalfBase});
                auto* wc = go->AddComponent<engine::WheelCollider>();
                wc->radius = kRadius;
                wc->suspensionDistance = kTravel;
                wc->suspensionSpring = {kSpring, kDamper};
                wc->motorTorque = 200;
                if (w < 2) wc->steerAngle = 5;
                wheels.push_back(wc);
            }
        }
        engine::Physics::SyncTransforms();
    }
    void Step() { engine::PhysicsWorld::Current().Step(kDt); }
    std::vector<btVector3> Positions() const {
        std::vector<btVector3> out;
        for (auto* rb : cars) {
            const engine::Vector3 p = rb->transform().Position();
            out.emplace_back(p.x, p.y, p.z);
        }
        return out;
    }
    float Speed() const {
        float sum = 0;
        for (auto* rb : cars) sum += rb->Velocity().Magnitude();
        return sum / kCars;
    }
    int Grounded() const {
        int n = 0;
        for (auto* w : wheels) n += w->isGrounded();
        return n;
    }
};

// The layer's wheel ray: the nearest hit with the GJK convex cast, never the car's own body.
struct WheelRaycaster : btVehicleRaycaster {
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& self) : world(world), self(self) {}
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        Ray(const btVector3& from, const btVector3& to, const btCollisionObject& self) : ClosestRayResultCallback(from, to), self(self) {
            m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != &self && ClosestRayResultCallback::needsCollision(proxy);
        }
        const btCollisionObject& self;
    };
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Ray ray(from, to, self);
        world.rayTest(from, to, ray);
        const btRigidBody* body = ray.hasHit() ? btRigidBody::upcast(ray.m_collisionObject) : nullptr;
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }
    btDynamicsWorld& world;
    const btCollisionObject& self;
};

struct BulletCars {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(500, 0.5f, 500)};
    btBoxShape carShape{btVector3(0.9f, 0.25f, 2.1f)};
    std::unique_ptr<btRigidBody> ground;  // the raycast vehicle stands only on rigid bodies
    std::vector<std::unique_ptr<WheelRaycaster>> raycasters;
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    std::vector<btTransform> poses;

    BulletCars() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // as the layer sets it
        ground = std::make_unique<btRigidBody>(0.0f, nullptr, &groundShape);
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(ground.get());
        // Bullet multiplies these by the chassis mass.
        tuning.m_suspensionStiffness = kSpring / kMass;
        tuning.m_suspensionDamping = kDamper / kMass;
        tuning.m_suspensionCompression = tuning.m_suspensionDamping;
        tuning.m_maxSuspensionTravelCm = kTravel * 100;
        tuning.m_frictionSlip = 1.0f;
        btVector3 inertia;
        carShape.calculateLocalInertia(kMass, inertia);
        for (int i = 0; i < kCars; ++i) {
            auto motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), CarStart(i)));
            auto body = std::make_unique<btRigidBody>(kMass, motion.get(), &carShape, inertia);
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            raycasters.push_back(std::make_unique<WheelRaycaster>(world, *body));
            auto v = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycasters.back().get());
            v->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w) {
                const btVector3 at(w % 2 ? kHalfTrack : -kHalfTrack, kMountY, w < 2 ? kHalfBase : -kHalfBase);
                v->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kRadius, tuning, w < 2);
                v->applyEngineForce(200 / kRadius, w);
                if (w < 2) v->setSteeringValue(5 * SIMD_PI / 180, w);
            }
            world.addAction(v.get());
            motions.push_back(std::move(motion));
            bodies.push_back(std::move(body));
            vehicles.push_back(std::move(v));
        }
        poses.resize(bodies.size());
        wheelPoses.resize(bodies.size() * 4);
    }
    ~BulletCars() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }
    void Step() {
        world.stepSimulation(kDt, 0, kDt);
        grounded = 0;
        for (auto& v : vehicles)
            for (int w = 0; w < 4; ++w) grounded += v->getWheelInfo(w).m_raycastInfo.m_isInContact;
        // The same hand-over the layer makes: every car's pose and wheel poses go back to the game.
        // The vehicle's own update placed the wheels once this step; they are read, not placed again.
        for (size_t i = 0; i < bodies.size(); ++i) {
            poses[i] = bodies[i]->getWorldTransform();
            for (int w = 0; w < 4; ++w) wheelPoses[i * 4 + w] = vehicles[i]->getWheelInfo(w).m_worldTransform;
        }
    }
    std::vector<btVector3> Positions() const {
        std::vector<btVector3> out;
        for (auto& b : bodies) out.push_back(b->getWorldTransform().getOrigin());
        return out;
    }
    float Speed() const {
        float sum = 0;
        for (auto& b : bodies) sum += b->getLinearVelocity().length();
        return sum / kCars;
    }
    int Grounded() const { return grounded; }
    std::vector<btTransform> wheelPoses;
    int grounded = 0;
};

template <class Cars>
void RunCars(benchmark::State& state) {
    Cars s;
    const std::vector<btVector3> start = s.Positions();
    for (int i = 0; i < 50; ++i) s.Step();
    const std::vector<btVector3> settled = s.Positions();
    double travel = 0;
    for (size_t i = 0; i < start.size(); ++i) travel += (settled[i] - start[i]).length();
    const double speed = s.Speed();
    for (auto _ : state) s.Step();
    state.counters["grounded"] = s.Grounded();
    state.counters["distance_50"] = travel / static_cast<double>(start.size());
    state.counters["speed_50"] = speed;
}
void BM_Cars_Layer(benchmark::State& state) { RunCars<LayerCars>(state); }
void BM_Cars_Bullet(benchmark::State& state) { RunCars<BulletCars>(state); }
BENCHMARK(BM_Cars_Layer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cars_Bullet)->Unit(benchmark::kMicrosecond);

}  // namespace
