#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/persist/Serial.h"

// The body and accessory slots a skin item is worn in.
enum class SkinSlot : int32_t {
    Head = 0, Face = 1, Body = 2, Arms = 3, Forearms = 4, Hands = 5, Thighs = 6, Shins = 7, Foots = 8,
    ExternalBody = 9, ExternalFoots = 10, ExternalForearms = 11,
    Hat = 100, Glass = 101, Mask = 102, LeftBracelet = 103, RightBracelet = 104, LeftHuckle = 105,
    RightHuckle = 106, LeftPalm = 107, RightPalm = 108, LeftToe = 109, RightToe = 110,
};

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
