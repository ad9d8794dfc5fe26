#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"

class RangedWeapon;
class Weapon;

// The jagged beam of a laser gun: after each ray of its weapon a pooled line runs from the muzzle
// to the hit point (100 ahead when nothing was hit), with a jittered point every SegmentLength.
// The beam is cleared LifeTime after the last shot; the line goes back to the pool when the
// component is switched off.
class LaserTracer : public engine::Behaviour {
public:
    static constexpr float MissLength = 100;
    // More points than this between muzzle and end add nothing a player could see; a tiny segment
    // length would otherwise fill memory.
    static constexpr int MaxJitterPoints = 256;

    engine::Ref<engine::GameObject> LaserPrefab;  // a line renderer template, drawn in world space
    float SegmentLength = 5;
    float LaserScatter = 0.2f;
    float LifeTime = 0.5f;
    engine::Ref<RangedWeapon> currentRangedWeapon;
    engine::Ref<engine::LineRenderer> currentLaser;
    float lastLaserTime = -1e9f;

    LaserTracer() = default;
    LaserTracer(const LaserTracer& other);

    // The beam's points: the muzzle, a point every `segment` along `direction` moved by up to
    // `scatter` along `right` and `up`, and the end `length` ahead (never moved).
    static std::vector<engine::Vector3> BeamPoints(const engine::Vector3& origin, const engine::Vector3& direction,
                                                   const engine::Vector3& right, const engine::Vector3& up, float length,
                                                   float segment, float scatter, engine::RandomGenerator& random);

    void AttackEvent(Weapon& weapon);
    virtual void ShootLaser();
    // Draws one beam from the muzzle into `renderer`, taking a line from the pool when none is held.
    void LineFromMuzzle(engine::Transform* muzzle, engine::Ref<engine::LineRenderer>& renderer);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Clears a beam once LifeTime has passed since the last shot.
    void FadeOut(engine::LineRenderer* renderer) const;
    // Clears the beam, returns it to the pool and forgets it.
    static void Release(engine::Ref<engine::LineRenderer>& renderer);
};

// The fire eyes' tracer: a second beam from the weapon's second muzzle.
class FireEyesTracer : public LaserTracer {
public:
    engine::Ref<engine::LineRenderer> secondLaser;

    void ShootLaser() override;
    void Update() override;
    void OnDisable() override;
};
