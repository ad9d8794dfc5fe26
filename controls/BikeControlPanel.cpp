/*
 * Switches the sticks and pedal axis together with the panel, skipping empty references; opening
 * also schedules the get-out button, closing hides it.
 */
#include "controls/BikeControlPanel.h"

void BikeControlPanel::OnOpen() {
    for (auto& stick : Joysticks)
        if (stick) stick->SetEnabled(true);
    if (ButtonManager) ButtonManager->SetEnabled(true);
    ScheduleGetOutButton();
}

void BikeControlPanel::OnClose() {
    for (auto& stick : Joysticks)
        if (stick) stick->SetEnabled(false);
    if (ButtonManager) ButtonManager->SetEnabled(false);
    HideGetOutButton();
}
