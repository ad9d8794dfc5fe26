#include "weapons/LaserTracer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/PoolManager.h"
#include "weapons/RangedWeapon.h"
#include "weapons/RangedWeaponVariants.h"

using engine::Vector3;

LaserTracer::LaserTracer(const LaserTracer& other)
    : Behaviour(other),
      LaserPrefab(other.LaserPrefab),
      SegmentLength(other.SegmentLength),
      LaserScatter(other.LaserScatter),
      LifeTime(other.LifeTime) {}

std::vector<Vector3> LaserTracer::BeamPoints(const Vector3& origin, const Vector3& direction, const Vector3& right,
                                            const Vector3& up, float length, float segment, float scatter,
                                            engine::RandomGenerator& random) {
    std::vector<Vector3> points{origin};
    // A zero, negative or NaN segment would never end the loop; such a beam is a straight line.
    if (segment > 0 && std::isfinite(length)) {
        const float steps = length / segment;
        for (int i = 1; steps > static_cast<float>(i) && i <= MaxJitterPoints; ++i) {
            const float u = random.Range(-scatter, scatter), v = random.Range(-scatter, scatter);
            points.push_back(origin + direction * (static_cast<float>(i) * segment) + right * u + up * v);
        }
    }
    points.push_back(origin + direction * length);
    return points;
}

void LaserTracer::Awake() {
    currentRangedWeapon = engine::Ref<RangedWeapon>(GetComponent<RangedWeapon>());
    RangedWeapon* weapon = currentRangedWeapon.Get();
    if (!weapon) {
        engine::Log::Error("LaserTracer on " + gameObject().Name() + " has no ranged weapon beside it");
        return;
    }
    // The weapon may outlive the tracer: the handler holds a weak handle, never `this`.
    engine::Ref<LaserTracer> self(this);
    weapon->AfterAttackEvent = [self](Weapon& w) {
        if (LaserTracer* t = self.Get()) t->AttackEvent(w);
    };
}

void LaserTracer::OnDestroy() {
    if (RangedWeapon* weapon = currentRangedWeapon.Get()) weapon->AfterAttackEvent = nullptr;
}

void LaserTracer::AttackEvent(Weapon&) {
    ShootLaser();
    lastLaserTime = engine::Time::GameTime();
}

void LaserTracer::ShootLaser() {
    if (!IsActiveAndEnabled()) return;
    if (RangedWeapon* weapon = currentRangedWeapon.Get()) LineFromMuzzle(&weapon->ShotOrigin(), currentLaser);
}

void LaserTracer::LineFromMuzzle(engine::Transform* muzzle, engine::Ref<engine::LineRenderer>& renderer) {
    RangedWeapon* weapon = currentRangedWeapon.Get();
    if (!muzzle || !weapon) return;
    const Vector3 origin = muzzle->Position();
    // The shot's ray may leave from the camera: toward a recorded hit the beam aims from the muzzle
    // at the hit itself, so its end is where the shot landed.
    const bool hit = weapon->LastHitPosition != Vector3::Zero();
    Vector3 direction = hit ? weapon->LastHitPosition - origin : weapon->LastHitDirectionVector;
    if (direction.Magnitude() <= 1e-5f) direction = weapon->LastHitDirectionVector;
    direction = direction.Magnitude() <= 1e-5f ? Vector3::Zero() : direction.Normalized();
    if (!renderer) {
        engine::GameObject* prefab = LaserPrefab.Get();
        if (!prefab || !PoolManager::IsInitialized()) {
            engine::Log::Error("LaserTracer on " + gameObject().Name() + " has no beam template or pool");
            return;
        }
        renderer = engine::Ref<engine::LineRenderer>(PoolManager::Instance().GetFromPool<engine::LineRenderer>(prefab));
        if (!renderer) return;
    }
    const float length = hit ? Vector3::Distance(origin, weapon->LastHitPosition) : MissLength;
    renderer->SetPositions(BeamPoints(origin, direction, muzzle->Right(), muzzle->Up(), length, SegmentLength, LaserScatter,
                                      engine::Random::Global()));
}

void LaserTracer::FadeOut(engine::LineRenderer* renderer) const {
    if (renderer && engine::Time::GameTime() - lastLaserTime > LifeTime) renderer->SetPositionCount(0);
}

void LaserTracer::Release(engine::Ref<engine::LineRenderer>& renderer) {
    engine::LineRenderer* line = renderer.Get();
    renderer = {};
    if (!line) return;
    line->SetPositionCount(0);
    if (PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&line->gameObject());
}

void LaserTracer::Update() { FadeOut(currentLaser.Get()); }

void LaserTracer::OnDisable() { Release(currentLaser); }

void FireEyesTracer::ShootLaser() {
    auto* eyes = dynamic_cast<FireEyes*>(currentRangedWeapon.Get());
    if (!IsActiveAndEnabled() || !eyes) return;
    LaserTracer::ShootLaser();
    LineFromMuzzle(eyes->SecondMuzzle.Get(), secondLaser);
}

// The first beam is cleared and returned whether or not a second one is held, so a pair of eyes
// without a second muzzle still gives its line back.
void FireEyesTracer::Update() {
    LaserTracer::Update();
    FadeOut(secondLaser.Get());
}

void FireEyesTracer::OnDisable() {
    LaserTracer::OnDisable();
    Release(secondLaser);
}
