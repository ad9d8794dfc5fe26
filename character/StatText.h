#pragma once
#include "character/CharacterStatDisplay.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// A stat shown as a whole number in a text label.
class StatText : public CharacterStatDisplay {
public:
    // The label; taken from this object when not set.
    engine::Ref<engine::Text> text;

    void Awake() override;
    void UpdateDisplayValue() override;
    void OnChanged(float /*amount*/) override {}
};
