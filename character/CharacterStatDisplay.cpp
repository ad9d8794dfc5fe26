/*
 * Holds the value and maximum of a view and has the derived class redraw whenever SetCurrent runs.
 * With DoSlowUpdate set, a repeating call by name redraws it on a timer as well.
 */
#include "character/CharacterStatDisplay.h"

#include <algorithm>

#include "engine/core/Log.h"

void CharacterStatDisplay::Awake() {
    if (!DoSlowUpdate) return;
    if (SlowUpdateRate > 0) InvokeRepeating("SlowUpdate", SlowUpdateRate, SlowUpdateRate);
    else engine::Log::Warning("CharacterStatDisplay: SlowUpdateRate must be above 0; " + Name() + " is refreshed only on changes");
}

void CharacterStatDisplay::Setup(float maxValue, float currentValue) {
    // The maximum goes first because SetCurrent clamps to it: with max still 100, Setup(200, 150)
    // would store 100.
    SetMax(maxValue);
    SetCurrent(currentValue);
}

void CharacterStatDisplay::SetMax(float value) {
    if (value > 0) max = value;
}

void CharacterStatDisplay::SetCurrent(float value) {
    current = max > 0 ? std::clamp(value, 0.0f, max) : value;
    UpdateDisplayValue();
}

void CharacterStatDisplay::SlowUpdate() { UpdateDisplayValue(); }

const engine::MessageTable* CharacterStatDisplay::Messages() const {
    static const auto table = engine::MessageTable::Of<CharacterStatDisplay>({{"SlowUpdate", &CharacterStatDisplay::SlowUpdate}},
                                                                             Behaviour::Messages());
    return &table;
}
