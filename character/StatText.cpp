/*
 * Writes the current stat value into a text label as a whole number.
 */
#include "character/StatText.h"

#include "character/StatFormat.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

void StatText::Awake() {
    // Found before the base Awake, so that any display update made there has its label.
    if (!text) text = GetComponent<engine::Text>();
    CharacterStatDisplay::Awake();
}

void StatText::UpdateDisplayValue() {
    engine::Text* label = text.Get();
    if (!label) {
        engine::Log::Error("Can't find Text");
        // Disabling the component keeps the error from repeating through its own per-frame
        // callbacks.
        SetEnabled(false);
        return;
    }
    label->SetText(statformat::WholeNumber(current));
}
