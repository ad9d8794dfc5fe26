/*
 * Passes one finger between two widgets. A press disables the touch pad, enables the aim pad,
 * forwards the press to it and sets the listed buttons down; release, disabling and focus changes
 * all run the same reset to undo this. Awake looks up references left unset and disables the
 * component when one is still missing.
 */
#include "controls/LookControlsSwitcher.h"

#include "engine/core/Log.h"

void LookControlsSwitcher::Awake() {
    if (!TouchPad) {
        engine::Transform* parent = transform().Parent();
        TouchPad.Reset(parent ? parent->gameObject().GetComponentInChildren<::TouchPad>(true) : nullptr);
    }
    if (!JoyPad) JoyPad.Reset(GetComponent<::JoyPad>());
    if (!ButtonHandler) ButtonHandler.Reset(GetComponent<::ButtonHandler>());
    bool complete = true;
    if (!TouchPad) {
        engine::Log::Error("Can't find TouchPad");
        complete = false;
    }
    if (!JoyPad) {
        engine::Log::Error("Can't find JoyPad");
        complete = false;
    }
    if (!ButtonHandler) {
        engine::Log::Error("Can't find ButtonHandler");
        complete = false;
    }
    if (!complete) SetEnabled(false);
}

void LookControlsSwitcher::Start() {
    if (JoyPad) JoyPad->EnsureStarted();
}

void LookControlsSwitcher::OnEnable() {
    if (JoyPad) JoyPad->ResetJoypadPosition();
}

void LookControlsSwitcher::OnDisable() { ResertLookControlsSwitcher(); }

void LookControlsSwitcher::OnApplicationFocus(bool) { ResertLookControlsSwitcher(); }

void LookControlsSwitcher::OnPointerDown(engine::PointerEventData& eventData) {
    if (!TouchPad || !JoyPad || !ButtonHandler) return;
    TouchPad->SetEnabled(false);
    // Enabled first, so that the forwarded press reaches a pad that is already on.
    JoyPad->SetEnabled(true);
    JoyPad->OnPointerDown(eventData);
    for (const auto& name : InputButtons) ButtonHandler->SetDownState(name);
    pressed_ = true;
}

void LookControlsSwitcher::OnPointerUp(engine::PointerEventData&) { ResertLookControlsSwitcher(); }

void LookControlsSwitcher::ResertLookControlsSwitcher() {
    // Each reference is checked because a reset can also run after Awake failed to find one of
    // them.
    if (JoyPad) {
        JoyPad->SetEnabled(false);
        JoyPad->ResetJoyPad();
    }
    if (TouchPad) TouchPad->SetEnabled(true);
    // Only names this switcher pressed: another button may hold "Fire" on its own.
    if (pressed_ && ButtonHandler)
        for (const auto& name : InputButtons) ButtonHandler->SetUpState(name);
    // Cleared so that a second reset, such as a disable after the release, does not release the
    // names again.
    pressed_ = false;
}
