#pragma once
#include "engine/core/GameObject.h"

namespace content {

// The control panels of the HUD ("UI/Canvas/Game/Controls": the on-foot and the car panel, shown
// one at a time by ControlsPanelManager) and the Get-In / Get-Out buttons on them ("Controls/
// CharacterPanel/GetInButton", "Controls/CarPanel/GetOutButton"), wired to PlayerInteractionsManager. Built on the UI root
// before its own MenuPanelManager, so that one stays the scene's menu manager.
void BuildVehicleHud(engine::GameObject& uiRoot);

}  // namespace content
