/*
 * Switches the helicopter panel's widgets as it opens and closes, leaving the get-out button's
 * delay to the base class.
 */
#include "controls/HelicopterControlPanel.h"

#include "common/Debug.h"

namespace {
void Switch(engine::Behaviour* widget, bool on) {
    if (widget) widget->SetEnabled(on);
}
}  // namespace

void HelicopterControlPanel::Awake() { RegisterInstance(); }

void HelicopterControlPanel::OnDestroy() { UnregisterInstance(); }

void HelicopterControlPanel::SetComponentActiveStatus(bool status) {
    Switch(AimJoystick.Get(), false);
    // Hidden for either status, which is why OnOpen schedules the button only after this call.
    camera::Debug::SetActive(GetOutButton.Get(), false);
    Switch(RotatePad.Get(), status);
    Switch(MoveJoystick.Get(), status);
}

void HelicopterControlPanel::OnOpen() {
    SetComponentActiveStatus(true);
    ScheduleGetOutButton();
}

void HelicopterControlPanel::OnClose() {
    SetComponentActiveStatus(false);
    HideGetOutButton();
}
