#pragma once
#include "engine/core/GameObject.h"

namespace content {

// The in-game HUD on the UI root's canvas: money and gem counters, the message feed, the pause
// button and panel (Resume, Main Menu), the shared yes/no dialog and tooltip. Wires them to UIGame.
// Names the game looks up: "UI/HUD", "HUD/Money", "HUD/Gems", "HUD/MessageFeed",
// "HUD/PauseButton", "HUD/PausePanel", "HUD/YesNo", "HUD/Tooltip", "HUD/GemsVideo", "HUD/AdCover", "HUD/AdBanner".
void BuildGameHud(engine::GameObject& uiRoot);

}  // namespace content
