#pragma once
#include "engine/core/GameObject.h"

namespace content {

// The control panels of the HUD ("UI/Canvas/Game/Controls": the character panel with its on-foot
// and flying sub-panels and the car panel, shown one at a time by ControlsPanelManager; their
// touch controls are content/TouchControls.h) and the vehicle buttons on them: Get-In ("Controls/Character/
// OnGroundControls/GetInButton/Button") and Get-Out ("Controls/Car/GetOutButton/Button"), wired to
// PlayerInteractionsManager, and a "Transformation" button on both that holds the action key. The
// names are PlayerSetuper's, which shows each body the buttons it has. Built on the UI root before
// its own MenuPanelManager, so that one stays the scene's menu manager.
void BuildVehicleHud(engine::GameObject& uiRoot);

}  // namespace content
