#pragma once
#include "camera/ScreenEffects.h"
#include "character/WaterSensor.h"
#include "engine/core/Object.h"

class HitEntity;

// The player's surface sensor: also feeds the underwater screen effect and, while the player sits
// in a vehicle, runs his drowning check (a sinking vehicle drowns its driver). Seated, the body's
// collider is off and raises no trigger events, so the water volumes are looked up at the body.
class PlayerSurfaceSensor : public SurfaceSensor {
public:
    engine::Ref<HitEntity> player;
    engine::Ref<UnderwaterEffect> underwaterEffect;  // looked up at the start when not set

    void Start() override;
    void FixedUpdate() override;

private:
    void CountWaterVolumesHere();
};
