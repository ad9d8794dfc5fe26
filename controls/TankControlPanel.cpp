/*
 * Ties instance registration to the component's lifetime, and the get-out button to the panel
 * being opened and closed.
 */
#include "controls/TankControlPanel.h"

void TankControlPanel::Awake() { RegisterInstance(); }

void TankControlPanel::OnDestroy() { UnregisterInstance(); }

void TankControlPanel::OnOpen() { ScheduleGetOutButton(); }
void TankControlPanel::OnClose() { HideGetOutButton(); }
