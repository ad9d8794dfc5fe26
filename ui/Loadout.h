#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/persist/Serial.h"
#include "framework/GameItem.h"

namespace Game::Shop {

// What the player has equipped: a weapon item per weapon slot, a skin item per body slot and the
// active and passive superpowers. Saved whole as one JSON value.
struct Loadout {
    static constexpr const char* WeaponsKeyPrefix = "WeaponSlot";
    static constexpr int fromBase = 10;

    std::map<std::string, int32_t> Weapons;
    std::map<std::string, int32_t> Skin;
    std::vector<int32_t> ActiveSuperpowers = std::vector<int32_t>(3, 0);
    std::vector<int32_t> PasiveSuperpowers = std::vector<int32_t>(5, 0);

    Loadout();

    // The 23 skin keys in the order a new record holds them, with their slots.
    static const std::vector<std::pair<std::string, SkinSlot>>& SkinKeys();
    static std::optional<std::string> KeyFromSkinSlot(SkinSlot slot);
    static std::optional<SkinSlot> SkinSlotFromKey(const std::string& key);

    static std::string KeyFromWeaponSlot(int slotIndex);
    // The slot number after the prefix; none for a key that is not a prefix and a base-10 number.
    static std::optional<int> WeaponSlotFromKey(const std::string& key);

    // Skin IDs in key order, then weapon IDs, zeros included.
    std::vector<int32_t> AllValues() const;
    // The distinct non-zero skin IDs, in key order.
    std::vector<int32_t> GetEquipedSkinIDs() const;

    static void Describe(engine::RecordBuilder<Loadout>& r) {
        r.Name("Game.Shop.Loadout")
            .Field("Weapons", &Loadout::Weapons)
            .Field("Skin", &Loadout::Skin)
            .Field("ActiveSuperpowers", &Loadout::ActiveSuperpowers)
            .Field("PasiveSuperpowers", &Loadout::PasiveSuperpowers);
    }
};

}  // namespace Game::Shop
