#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/GameItem.h"
#include "ui/Loadout.h"

// The item kinds the shop sells, as far as the shop's rules read them.
class GameItemSkin : public GameItem {
public:
    SkinSlot Slot = SkinSlot::Body;
};

class GameItemWeapon : public GameItem {
public:
    std::string WeaponName;
    int32_t AmmoType = -1;  // -1: no ammunition
};

class GameItemAmmo : public GameItem {
public:
    int32_t AmmoType = -1;
    bool SameParametrWithOther(const std::vector<int32_t>& p) const override { return !p.empty() && p[0] == AmmoType; }
};

class GameItemCharacterModel : public GameItem {
public:
    int32_t characterModelIndex = 0;
};

// The shop's catalogue file: {"Items": [{"ID", "Type", "Name", "price", ...}]}.
namespace ItemCatalogue {
inline constexpr const char* kDefaultPath = "Shop/Items";
// Reads the catalogue text into items. A broken file gives one logged error and no items; a bad
// entry (unknown type, ID 0 or below) is logged and skipped.
std::vector<std::shared_ptr<GameItem>> Parse(const std::string& text, const std::string& origin);
// Loads the resource into ItemsManager (once per process unless the registry was cleared);
// returns the number of items added.
size_t LoadIntoRegistry(const std::string& path = kDefaultPath);
}  // namespace ItemCatalogue
