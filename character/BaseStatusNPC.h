#pragma once
#include <cstdint>

#include "character/HitEntity.h"
#include "engine/math/Vector3.h"
#include "framework/IInitable.h"
#include "framework/SlowUpdateProc.h"

namespace engine {
struct Collision;
}
class DriverStatus;

// An NPC's combat temperament.
enum class ActionType : int32_t {
    Coward = 0,
    Neutral = 1,
    Agressive = 2,
};

// The damage status of a pooled NPC: hits raise an alarm around it, hard contacts and being
// carried away fast knock it over, and its death drops a pickup and hands the NPC back to the pool.
class BaseStatusNPC : public HitEntity, public IInitable {
public:
    static constexpr float AlarmShoutRange = 20;
    static constexpr float OnBackCollisionRelativeForceCouter = 2;
    static constexpr float OnBigDynamicCollisionForceCounter = 3;
    static constexpr float OnCollisionKnockingTreshold = 10;
    static constexpr float OnCollisionDamageCounter = 1;
    static constexpr float MinVelocityToFall = 8;
    static constexpr float CheckSpeedTime = 2;
    static constexpr float MinPlayerHealthProcentForHealthPack = 0.25f;
    static int bigDynamicLayerNumber;  // "BigDynamic", looked up when the first status is made

    // The temperament of the NPC this status belongs to.
    ActionType SmartActionType = ActionType::Neutral;
    bool canDropEnergy = false;
    bool isTransformer = false;

    // Handed out by the pool: alive, full health, registered. Taken back: nothing.
    void Init() override;
    void DeInit() override {}

    // A disturbance near the NPC; the NPC decides how to react.
    virtual void OnStatusAlarm(HitEntity* disturber);
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    // The death event, the drop, and the NPC back to its pool (even when nothing could be dropped).
    void OnDie() override;
    virtual void DropPickup();
    // What a hard contact does besides the damage; a null collision is a knock-down by speed.
    virtual void OnCollisionSpecific(const engine::Collision* collision) { (void)collision; }
    // The hit box of whoever drives the other body's vehicle, or null.
    static DriverStatus* FindCollisionDriver(const engine::Collision& collision);

    // The contact rule on its own (tests, tools): impact, its factors, damage and the knock-down.
    void CollisionDamage(const engine::Collision& collision);
    // One speed check with `elapsed` seconds since the previous one.
    void CheckSpeed(float elapsed);

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override { CollisionDamage(collision); }

protected:
    SlowUpdateProc slowUpdateProc;
    engine::Vector3 lastPosition;
    float checkSpeedTimer = 0;
};
