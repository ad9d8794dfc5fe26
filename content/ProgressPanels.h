#pragma once
#include "engine/core/GameObject.h"

class GameItem;
class ShopDialogPanel;
class VipViewController;
class LevelViewController;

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

// The weapon slot dialog under `host` (hidden), the slots named once it opens.
ShopDialogPanel& BuildWeaponSlotDialog(engine::GameObject& host);
// Each slot button of an opened weapon dialog labelled by the kind of weapon its slot takes.
void NameWeaponSlots(ShopDialogPanel& dialog);
// The VIP and level pages (hidden) over `parent`, named `name`; Back hides them.
VipViewController& BuildVipPage(engine::GameObject& parent, const char* name);
LevelViewController& BuildLevelPage(engine::GameObject& parent, const char* name);

}  // namespace content
