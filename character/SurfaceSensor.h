#pragma once
#include <cstdint>

#include "character/WaterSensor.h"
#include "engine/math/Vector3.h"

// Water triggers plus one ray down: what is under the body (ground or water) and how high.
class SurfaceSensor : public WaterSensor {
public:
    uint32_t SurfaceLayerMask = 0xFFFFFFFFu;
    engine::Vector3 TransformPositionOffset;
    float CheckingRayLenght = 3.0f;
    float groundHeight = defaultSurfaceHeight;
    bool AboveGround = false;

    float CurrGroundSurfaceHeight() const { return groundHeight; }
    void CheckSurface() override;
};
