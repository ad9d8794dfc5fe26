/*
 * Opening or closing the sub-panel switches the three widget behaviours on or off, not their
 * objects, and a reference that resolves to null is skipped.
 */
#include "controls/SubCharacterPanel.h"

namespace Game {
namespace {
void Enable(const engine::Ref<engine::Behaviour>& widget, bool on) {
    if (engine::Behaviour* b = widget.Get()) b->SetEnabled(on);
}
}  // namespace

void SubCharacterPanel::OnOpen() {
    Enable(AimJoystick, false);
    Enable(RotatePad, true);
    Enable(MoveJoystick, true);
}

void SubCharacterPanel::OnClose() {
    Enable(AimJoystick, false);
    Enable(RotatePad, false);
    Enable(MoveJoystick, false);
}

}  // namespace Game
