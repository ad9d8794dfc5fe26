#pragma once
#include "character/WaterSensor.h"
#include "engine/core/Object.h"

class HitEntity;

// The water sensor of NPC bodies and ragdolls: bound to its entity; it deals no drowning damage
// itself (the owner reads it).
class CharacterWaterSensor : public WaterSensor {
public:
    static constexpr float slowUpdateTime = 0.25f;
    bool CWS_DebugLog = false;
    float DepthForDrowning = 1.6f;
    int DrowningDamageMult = 1;

    void Init(HitEntity* hitEntity);
    HitEntity* CurrentHitEntity() const { return currentHitEntity.Get(); }

private:
    engine::Ref<HitEntity> currentHitEntity;
};
