#pragma once
#include "engine/core/GameObject.h"

class GameItem;

namespace content {

inline constexpr const char* kSlotDialogs = "SlotDialogs";
inline constexpr const char* kWeaponSlotDialog = "WeaponSlotDialog";
inline constexpr const char* kVipPage = "VipPage";
inline constexpr const char* kLevelPage = "LevelPage";

// The HUD's quick-select slot dialogs (the weapon slots) over everything else, and beside the
// pause card the ways to them and to the VIP and level pages.
void BuildProgressPanels(engine::GameObject& hud);

// Opens the slot dialog that serves the item's kind; false when none does.
bool OpenSlotDialog(GameItem& item);

}  // namespace content
