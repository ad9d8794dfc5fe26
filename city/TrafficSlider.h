#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/Slider.h"

// The settings' traffic density: one slider for the stored vehicle and pedestrian limits of the
// quality settings (3..10), which the traffic takes as they change. It shows the pedestrian limit
// and follows every change of the limits, from wherever it comes.
class TrafficSlider : public engine::Behaviour {
public:
    // The slider on the same object as the registered component (none: nothing to refresh).
    static inline engine::Ref<engine::Slider> DensitySlider;
    static inline const bool kResetsSlider = engine::ProcessState::OnReset([] { DensitySlider = {}; });

    // Both limits to the value truncated to a whole number.
    void ChangeDensity(float density);
    // The slider to the stored pedestrian limit, without raising its change.
    static void UpdteValue();

    void Awake() override;
    void Start() override { UpdteValue(); }
};
