#include "controls/MechControlPanel.h"

#include <stdexcept>

#include "camera/Debug.h"

namespace {
engine::Ref<MechControlPanel>& Registered() {
    static engine::Ref<MechControlPanel> instance;
    return instance;
}

void Switch(engine::Behaviour* widget, bool on) {
    if (widget) widget->SetEnabled(on);
}
}  // namespace

MechControlPanel& MechControlPanel::Instance() {
    MechControlPanel* panel = Registered().Get();
    if (!panel) throw std::runtime_error("MechControlPanel is not initialized");
    return *panel;
}

void MechControlPanel::Awake() { Registered() = engine::Ref<MechControlPanel>(this); }

void MechControlPanel::OnDestroy() {
    if (Registered().Get() == this) Registered().Reset();
}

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
