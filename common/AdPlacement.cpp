/*
 * Turns an ad placement into text through a table indexed by the enum's number.
 */
#include "common/AdPlacement.h"

#include <iterator>

std::string PlaceholderName(Placeholders placement) {
    // The order must match Placeholders, which runs without gaps from Default at 0 to Shop at 12.
    static constexpr const char* names[] = {"Default", "Menu",   "Selection", "Selection1", "LevelComplete", "LevelFailed", "GamePlay",
                                            "GamePlay1", "AdBreak", "Revive",  "Reward",     "SkipLevel",     "Shop"};
    const int index = static_cast<int>(placement);
    if (index < 0 || index >= static_cast<int>(std::size(names))) return std::to_string(index);
    return names[index];
}
