#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/persist/Serial.h"

// The player's saved outfit. So far the weapon slots: "WeaponSlot" + slot number -> item ID, 0 for
// an empty slot.
struct Loadout {
    std::map<std::string, int32_t> Weapons;

    static std::string KeyFromWeaponSlot(int slotIndex) { return "WeaponSlot" + std::to_string(slotIndex); }
    // The item ID stored for the slot, 0 when absent.
    int32_t WeaponInSlot(int slotIndex) const {
        auto it = Weapons.find(KeyFromWeaponSlot(slotIndex));
        return it == Weapons.end() ? 0 : it->second;
    }

    static void Describe(engine::RecordBuilder<Loadout>& r) { r.Name("Loadout").Field("Weapons", &Loadout::Weapons); }
};
