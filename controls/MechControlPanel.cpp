/*
 * Opening turns on the rotate pad and the move stick and keeps the aim pad off; closing turns off
 * all three and hides both turn buttons, which stay hidden on the next opening until
 * EnableToSideRotationButtons is called.
 */
#include "controls/MechControlPanel.h"

#include "common/Debug.h"

namespace {
// Accepts null, so a panel may leave a widget unset.
void Switch(engine::Behaviour* widget, bool on) {
    if (widget) widget->SetEnabled(on);
}
}  // namespace

void MechControlPanel::Awake() { RegisterInstance(); }

void MechControlPanel::OnDestroy() { UnregisterInstance(); }

void MechControlPanel::OnOpen() {
    Switch(AimJoystick.Get(), false);
    Switch(RotatePad.Get(), true);
    Switch(MoveJoystick.Get(), true);
    ScheduleGetOutButton();
}

void MechControlPanel::OnClose() {
    Switch(AimJoystick.Get(), false);
    Switch(RotatePad.Get(), false);
    Switch(MoveJoystick.Get(), false);
    HideGetOutButton();
    camera::Debug::SetActive(RotateRight.Get(), false);
    camera::Debug::SetActive(RotateLeft.Get(), false);
}

void MechControlPanel::EnableToSideRotationButtons() {
    camera::Debug::SetActive(RotateRight.Get(), true);
    camera::Debug::SetActive(RotateLeft.Get(), true);
}
