/*
 * Ties a slider to the quality settings: Awake caches it and sets its range, ChangeDensity writes
 * the limits, and the static UpdteValue shows the stored one through the cached reference.
 */
#include "city/TrafficSlider.h"

#include <cmath>

#include "framework/QualityManager.h"

void TrafficSlider::Awake() {
    engine::Slider* slider = GetComponent<engine::Slider>();
    DensitySlider = engine::Ref<engine::Slider>(slider);
    if (!slider) return;
    slider->SetMinValue(static_cast<float>(QualityManager::MinCountPedestrians));
    slider->SetMaxValue(static_cast<float>(QualityManager::MaxCountPedestrians));
    slider->SetWholeNumbers(true);
}

void TrafficSlider::ChangeDensity(float density) {
    // Truncation drops the fraction, so 7.9 passes 7 to both setters.
    const int value = static_cast<int>(std::trunc(density));
    QualityManager::SetCountPedestrians(value);
    QualityManager::SetCountVehicles(value);
}

void TrafficSlider::UpdteValue() {
    if (engine::Slider* slider = DensitySlider.Get())
        slider->SetValueWithoutNotify(static_cast<float>(QualityManager::CountPedestrians()));
}
