#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/GameItem.h"
#include "framework/GameItems.h"
#include "ui/Loadout.h"

// The shop's catalogue file: {"Items": [{"ID", "Type", "Name", "price", ...}]}. "Kind" picks the
// class of an ability ("Fly", "Rope", "SuperKick", "SuperLanding", "WallClimb") or a power-up
// ("PlayerChanger"); slots are loadout keys without "ID" ("Body", "UpperLegs", "Hat").
namespace ItemCatalogue {
inline constexpr const char* kDefaultPath = "Shop/Items";
// Reads the catalogue text into items. A broken file gives one logged error and no items; a bad
// entry (unknown type, ID 0 or below) is logged and skipped.
std::vector<std::shared_ptr<GameItem>> Parse(const std::string& text, const std::string& origin);
// Loads the resource into ItemsManager (once per process unless the registry was cleared);
// returns the number of items added.
size_t LoadIntoRegistry(const std::string& path = kDefaultPath);
}  // namespace ItemCatalogue
