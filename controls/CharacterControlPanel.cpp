/*
 * Opening starts with the look pad on and the aim pad off, even if aiming was under way when the
 * panel last closed.
 */
#include "controls/CharacterControlPanel.h"

namespace {
void Switch(engine::Behaviour* widget, bool on) {
    if (widget) widget->SetEnabled(on);
}
}  // namespace

void CharacterControlPanel::OnOpen() {
    Switch(AimJoystick.Get(), false);
    Switch(RotatePad.Get(), true);
    Switch(MoveJoystick.Get(), true);
}

void CharacterControlPanel::OnClose() {
    Switch(AimJoystick.Get(), false);
    Switch(RotatePad.Get(), false);
    Switch(MoveJoystick.Get(), false);
}
