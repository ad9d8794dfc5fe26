#pragma once
#include <cstdint>

#include "framework/GameItem.h"

// The equipment as far as the shop needs it: putting skins on and off in the current loadout,
// weapons into their slots. Dressing the character's model follows when the outfit rig exists.
class StuffManager {
public:
    // Loads the saved loadout.
    static void Init();
    // Equips an owned item and saves the loadout; skins and weapons through their slots, other
    // kinds through their own OnEquip.
    static void EquipItem(GameItem* item, bool equipOnly);
    // Puts a skin on for the moment (try-on): the loadout changes, nothing is saved.
    static void OnlyEquipItem(GameItem* item, bool equipOnly);
    static void UnequipSkin(GameItem* skin, bool withAbility, bool withoutUpdate);
    static void OnlyUnequipSkin(GameItem* skin, bool withAbility, bool withoutUpdate);
    static bool CanEquipInstantly(GameItem* item, bool onBuy);
    static bool AlredyEquiped(const GameItem* item);
    // Writes the weapon item into the slot; unless temporary, saves. The previous ID (0 = none).
    static int32_t EquipWeapon(GameItem* item, int slotIndex, bool temporary);
};

// The daily sales, as far as the price needs them: the sale percent of an item (0 when none).
class SalesManager {
public:
    static int32_t GetSale(int32_t itemId);
    static void SetSale(int32_t itemId, int32_t percent);
    static void Clear();
};
