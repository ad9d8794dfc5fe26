#pragma once
#include "engine/core/GameObject.h"

namespace content {

inline constexpr const char* kCheatsButton = "CheatsButton";
inline constexpr const char* kCheatsPanel = "CheatsPanel";
// The quest the panel's "Buy task" starts.
inline constexpr const char* kShopErrand = "ShopErrand";

// Whether this build has the cheats panel (the GAME_CHEATS build option).
bool CheatsBuiltIn();

// The cheats panel on the HUD and its opening button, shown in a development build (--dev);
// nothing in a build without cheats.
void BuildCheatsPanel(engine::GameObject& managers);

}  // namespace content
