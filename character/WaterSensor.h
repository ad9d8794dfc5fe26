#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

// Counts the water triggers its body is inside. Completed by the sensors issue.
class WaterSensor : public engine::Behaviour {
public:
    static constexpr float defaultSurfaceHeight = -1000.0f;

    bool InWater() const { return inWater_; }
    bool AboveWater() const { return aboveWater_; }
    float CurrWaterSurfaceHeight() const { return waterHeight; }

    virtual void Init() { CheckSurface(); }
    virtual void Reset();
    virtual void CheckSurface() { inWater_ = waterTriggersCount > 0; }

    void FixedUpdate() override { CheckSurface(); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    float waterHeight = defaultSurfaceHeight;
    int waterTriggersCount = 0;
    engine::Ref<engine::Collider> lastEnteredTrigger;

protected:
    bool inWater_ = false;
    bool aboveWater_ = false;
};
