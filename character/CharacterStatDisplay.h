#pragma once
#include "engine/core/Behaviour.h"

// Base of the views a CharacterStat drives (bars, labels, world bars).
class CharacterStatDisplay : public engine::Behaviour {
public:
    float current = 0;
    float max = 100;
    // Refresh on a timer as well, every SlowUpdateRate seconds (first after one period).
    bool DoSlowUpdate = false;
    float SlowUpdateRate = 0.5f;

    void Awake() override;
    void Start() override {}
    void OnEnable() override {}
    virtual void UpdateDisplayValue() = 0;
    virtual void OnChanged(float amount) = 0;

    void Setup(float maxValue, float currentValue);
    // Only values above 0 are taken.
    void SetMax(float value);
    // Held to 0 .. max (when max is above 0), then shown.
    void SetCurrent(float value);
    void SlowUpdate();

    const engine::MessageTable* Messages() const override;
};
