/*
 * Switches the panel's sticks and pads on and off with it, searching its children at each call, so
 * no widget list is kept.
 */
#include "controls/CarControlPanel.h"

#include "controls/JoyPad.h"
#include "controls/Joystick.h"

namespace {
void SwitchAll(ControlPanel& panel, bool on) {
    for (Joystick* stick : panel.GetComponentsInChildren<Joystick>(true)) stick->SetEnabled(on);
    for (JoyPad* pad : panel.GetComponentsInChildren<JoyPad>(true)) pad->SetEnabled(on);
}
}  // namespace

void CarControlPanel::OnOpen() { SwitchAll(*this, true); }
void CarControlPanel::OnClose() { SwitchAll(*this, false); }
