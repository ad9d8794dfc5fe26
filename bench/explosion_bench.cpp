// One explosion among 200 pushable bodies and 50 damageable entities, against the same overlap
// query, nearest-point falloff, OnHit and impulse calls made directly through the physics layer.
#include <benchmark/benchmark.h>

#include <vector>

#include "character/HitEntity.h"
#include "character/Ragdoll.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/PoolManager.h"
#include "weapons/Explosion.h"

namespace {
using engine::GameObject;
using engine::Vector3;

constexpr int kBodies = 200;
// Each entity carries one collider, so a blast that hits each of them once reads 50 in
// hits_per_blast.
constexpr int kEntities = 50;
// Wider than the layout: the farthest spot is sqrt(25² + 25² + 3²), about 35.5 units from the
// origin, so a blast there reaches every crate and entity.
constexpr float kRange = 40;

// Counts a hit and changes nothing else, so an entity meets each blast in the same state. The
// count is static, shared by all entities and kept between runs, which is why each benchmark
// zeroes it before its loop.
class CountingEntity : public HitEntity {
public:
    static inline long hits = 0;
    void OnHit(DamageType, HitEntity*, float, const Vector3&, const Vector3&, float) override { ++hits; }
};

// The world both benchmarks build for themselves. The driver is declared first, so it exists
// before the constructor body creates objects and is destroyed last.
struct Scene {
    engine::Driver driver;
    Explosion* blastTemplate = nullptr;
    long pushes = 0;

    Scene() {
        GameObject::Create("Pool")->AddComponent<PoolManager>();
        // The fixed seed gives both benchmarks the same layout, so their times can be compared.
        engine::RandomGenerator rng(3);
        auto spot = [&] { return Vector3(rng.Range(-25.0f, 25.0f), rng.Range(0.0f, 3.0f), rng.Range(-25.0f, 25.0f)); };
        for (int i = 0; i < kBodies; ++i) {
            GameObject* crate = GameObject::Create("Crate");
            crate->transform().SetPosition(spot());
            crate->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
            auto* body = crate->AddComponent<engine::Rigidbody>();
            body->SetMass(5);
            body->SetIsKinematic(true);  // pushed every iteration, never moved: the same work each time
            crate->AddComponent<RagdollMark>();
        }
        for (int i = 0; i < kEntities; ++i) {
            GameObject* go = GameObject::Create("Entity");
            go->transform().SetPosition(spot());
            go->AddComponent<engine::CapsuleCollider>(0.4f, 2.0f, 1, Vector3(0, 1, 0));
            go->AddComponent<CountingEntity>();
        }
        GameObject* t = engine::Templates::Create("BenchBlast");
        blastTemplate = t->AddComponent<Explosion>();
        blastTemplate->ExplosionRange = kRange;
        blastTemplate->MinDamageToReplaceHumanOnRagdoll = 0;
        // The timed loops run no frames, so the positions set above are handed to physics here,
        // before the first overlap query.
        engine::Physics::SyncTransforms();
    }
};

void BM_Explosion(benchmark::State& state) {
    Scene scene;
    // The library may call this function several times to settle the iteration count; without the
    // reset, hits of earlier calls would be divided by this call's blasts alone.
    CountingEntity::hits = 0;
    long blasts = 0;
    for (auto _ : state) {
        Explosion* e = PoolManager::Instance().GetFromPool(scene.blastTemplate, Vector3::Zero(), engine::Quaternion::Identity());
        e->Init(nullptr, {});
        ++blasts;
    }
    state.counters["hits_per_blast"] = static_cast<double>(CountingEntity::hits) / static_cast<double>(blasts);
}
BENCHMARK(BM_Explosion);

void BM_DirectPhysicsCalls(benchmark::State& state) {
    Scene scene;
    CountingEntity::hits = 0;
    long blasts = 0;
    const Vector3 origin = Vector3::Zero();
    for (auto _ : state) {
        for (engine::Collider* c : engine::Physics::OverlapSphere(origin, kRange)) {
            const Vector3 p = c->ClosestPointOnBounds(origin);
            const float d = (p - origin).Magnitude();
            // Linear falloff: at d = 10, k = 1 - 10 / 40 = 0.75, giving 75 damage or an impulse of
            // 1000 * 0.75 * 5 = 3750.
            const float k = 1 - d / kRange;
            // When the origin lies within the bounds d is 0; the zero direction avoids dividing by
            // it, leaving full damage but no push.
            const Vector3 dir = d > 1e-5f ? (p - origin) / d : Vector3::Zero();
            // Entities are tested first, so a collider is either hit or pushed, not both; crates
            // have no HitEntity and take the impulse branch.
            if (auto* entity = c->GetComponent<HitEntity>()) {
                entity->OnHit(DamageType::Explosion, nullptr, 100 * k, p, dir, 0);
            } else if (engine::Rigidbody* body = c->AttachedRigidbody()) {
                body->AddForce(dir * (1000 * k * 5), engine::ForceMode::Impulse);
            }
        }
        ++blasts;
    }
    state.counters["hits_per_blast"] = static_cast<double>(CountingEntity::hits) / static_cast<double>(blasts);
}
BENCHMARK(BM_DirectPhysicsCalls);

}  // namespace
