/*
 * Maps equipment slots to the string keys of the saved loadout and lists the equipped items. The
 * SkinKeys table drives the constructor, both skin lookups and the order of the ID lists, while
 * weapon keys are built from a prefix and a number.
 */
#include "ui/Loadout.h"

#include <algorithm>
#include <charconv>

namespace Game::Shop {

// These strings are the keys of the saved Skin map, so renaming one would leave its stored value
// unread. The order of the rows sets the order of AllValues and GetEquipedSkinIDs.
const std::vector<std::pair<std::string, SkinSlot>>& Loadout::SkinKeys() {
    static const std::vector<std::pair<std::string, SkinSlot>> keys = {
        {"HeadID", SkinSlot::Head}, {"FaceID", SkinSlot::Face}, {"BodyID", SkinSlot::Body}, {"ArmsID", SkinSlot::Arms},
        {"ForearmsID", SkinSlot::Forearms}, {"HandsID", SkinSlot::Hands}, {"UpperLegsID", SkinSlot::Thighs},
        {"LowerLegsID", SkinSlot::Shins}, {"FootsID", SkinSlot::Foots}, {"HatID", SkinSlot::Hat}, {"GlassID", SkinSlot::Glass},
        {"MaskID", SkinSlot::Mask}, {"LeftBraceletID", SkinSlot::LeftBracelet}, {"RightBraceletID", SkinSlot::RightBracelet},
        {"LeftHuckleID", SkinSlot::LeftHuckle}, {"RightHuckleID", SkinSlot::RightHuckle}, {"LeftPalmID", SkinSlot::LeftPalm},
        {"RightPalmID", SkinSlot::RightPalm}, {"LeftToeID", SkinSlot::LeftToe}, {"RightToeID", SkinSlot::RightToe},
        {"ExternalBodyID", SkinSlot::ExternalBody}, {"ExternalForearmsID", SkinSlot::ExternalForearms},
        {"ExternalFootsID", SkinSlot::ExternalFoots},
    };
    return keys;
}

Loadout::Loadout() {
    // Each skin key starts present with 0, which means nothing is equipped there.
    for (auto& [key, slot] : SkinKeys()) Skin[key] = 0;
}

std::optional<std::string> Loadout::KeyFromSkinSlot(SkinSlot slot) {
    for (auto& [key, s] : SkinKeys())
        if (s == slot) return key;
    return std::nullopt;
}

std::optional<SkinSlot> Loadout::SkinSlotFromKey(const std::string& key) {
    for (auto& [k, s] : SkinKeys())
        if (k == key) return s;
    return std::nullopt;
}

std::string Loadout::KeyFromWeaponSlot(int slotIndex) { return WeaponsKeyPrefix + std::to_string(slotIndex); }

// "WeaponSlot12" gives 12; "WeaponSlot" alone, "WeaponSlot3x" and a number too large for int give
// none.
std::optional<int> Loadout::WeaponSlotFromKey(const std::string& key) {
    const std::string prefix = WeaponsKeyPrefix;
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    int value = 0;
    const char* begin = key.data() + prefix.size();
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(begin, end, value, fromBase);
    // from_chars stops at the first character that is not a digit, so the end must be compared to
    // reject trailing text.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::vector<int32_t> Loadout::AllValues() const {
    std::vector<int32_t> values;
    // Walks the table and not the map, whose order is alphabetical. A key missing from the map
    // still yields 0, so the skin part keeps its length and positions.
    for (auto& [key, slot] : SkinKeys()) {
        auto it = Skin.find(key);
        values.push_back(it == Skin.end() ? 0 : it->second);
    }
    // Weapons come in the text order of their keys, so "WeaponSlot10" precedes "WeaponSlot2".
    for (auto& [key, id] : Weapons) values.push_back(id);
    return values;
}

std::vector<int32_t> Loadout::GetEquipedSkinIDs() const {
    std::vector<int32_t> ids;
    for (auto& [key, slot] : SkinKeys()) {
        auto it = Skin.find(key);
        if (it == Skin.end() || it->second == 0) continue;
        // Head 5, Body 5 and Hat 7 give {5, 7}: an item that fills several slots is listed once,
        // at its first slot.
        if (std::find(ids.begin(), ids.end(), it->second) == ids.end()) ids.push_back(it->second);
    }
    return ids;
}

}  // namespace Game::Shop
