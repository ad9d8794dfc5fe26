/*
 * Turns finger presses into virtual button state, with pressed_ pairing each down with one up, so
 * a release after OnDisable does nothing. Name must stay the same while held, since the release
 * reads it again.
 */
#include "controls/ButtonHandler.h"

#include "engine/input/VirtualInput.h"

void ButtonHandler::SetDownState(std::string_view name) {
    if (!name.empty()) engine::VirtualInput::SetButtonDown(name);
}

void ButtonHandler::SetUpState(std::string_view name) {
    if (!name.empty()) engine::VirtualInput::SetButtonUp(name);
}

void ButtonHandler::OnPointerDown(engine::PointerEventData&) {
    if (Name.empty()) return;
    pressed_ = true;
    SetDownState(Name);
}

void ButtonHandler::OnPointerUp(engine::PointerEventData&) {
    if (!pressed_) return;
    pressed_ = false;
    SetUpState(Name);
}

void ButtonHandler::OnDisable() {
    if (!pressed_) return;
    pressed_ = false;
    SetUpState(Name);
}
