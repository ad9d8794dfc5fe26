#pragma once
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/math/Vector3.h"

// Where a body is relative to the surfaces below it.
struct SurfaceStatePack {
    bool AboveGround = false;
    bool AboveWater = false;
    bool InWater = false;
    void SetTypePack(bool aboveGround, bool aboveWater, bool inWater) {
        AboveGround = aboveGround;
        AboveWater = aboveWater;
        InWater = inWater;
    }
};

// Counts the water trigger volumes the body's collider is inside. Colliders switched off raise no
// exit, so the count never goes below 0 and a repeated enter of the last trigger counts once.
class WaterSensor : public engine::Behaviour {
public:
    static constexpr float defaultSurfaceHeight = -1000.0f;
    static int WaterLayerNumber;  // "Water", looked up by the first sensor made

    bool DebugLog = false;
    engine::Ref<engine::Collider> sensorCollider;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    virtual void Init();
    // What a pooled body calls when it is reused.
    virtual void Reset();
    void FixedUpdate() override;
    virtual void CheckSurface();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    bool InWater() const { return currSurfaceStatePack.InWater; }
    bool AboveWater() const { return currSurfaceStatePack.AboveWater; }
    float CurrWaterSurfaceHeight() const { return waterHeight; }
    int WaterTriggersCount() const { return waterTriggersCount; }

protected:
    float waterHeight = defaultSurfaceHeight;
    SurfaceStatePack currSurfaceStatePack;
    int waterTriggersCount = 0;
    engine::Ref<engine::Collider> lastEnteredTrigger;
    bool gameIsStarted = false;
};

// A water sensor that also casts a short ray down each physics step and sorts its hits into water
// and ground. InWater comes from the triggers only; AboveWater and AboveGround from the ray only.
class SurfaceSensor : public WaterSensor {
public:
    static constexpr int kMaxHits = 10;
    bool PSS_DebugLog = false;
    uint32_t SurfaceLayerMask = 0xFFFFFFFFu;
    engine::Vector3 TransformPositionOffset;
    float CheckingRayLenght = 3.0f;

    void CheckSurface() override;

    float CurrGroundSurfaceHeight() const { return groundHeight; }
    const SurfaceStatePack& CurrSurfaceStatePack() const { return currSurfaceStatePack; }
    bool AboveGround() const { return currSurfaceStatePack.AboveGround; }
    void SetAboveGround(bool value) { currSurfaceStatePack.AboveGround = value; }

protected:
    std::array<engine::RaycastHit, kMaxHits> currentHits;
    float groundHeight = defaultSurfaceHeight;
};

// Marks a character's root object in the scene.
class CharacterSource : public engine::Behaviour {};
