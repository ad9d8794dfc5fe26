/*
 * Finds HUD pieces that cover each other at the top of the screen. Element paths are turned into
 * rectangles, with no value for a piece that is not drawn, and the rectangles are compared in
 * pairs. The top row is checked against itself, the quest lines against their neighbours, and
 * neither check changes the HUD.
 */
#include "content/HudTopRow.h"

#include <optional>

#include "content/CheatsPanel.h"
#include "content/MapHud.h"
#include "content/QuestHud.h"
#include "content/StatBars.h"
#include "engine/math/Rect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/play/UiElements.h"

namespace content {

// The badges are listed by their Holder, the box that slides, and not by the slot, which stays
// put.
const std::vector<std::string> kTopRowElements = {
    "HUD/PauseButton",          "HUD/KillButton", "Phone/PhoneButton", "Phone/PhoneOff", kCheatsButton,
    "HUD/Badges/Quests/Holder", "HUD/Badges/Achievements/Holder",      "HUD/Badges/Upgrades/Holder"};

// Copies kTopRowElements during static initialization, so it has to stay below it in the same
// source file; defined earlier, it would read a vector not yet constructed.
const std::vector<std::string> kQuestLineNeighbours = [] {
    std::vector<std::string> pieces = {"HUD/MoneyIcon", "HUD/Money",      "HUD/GemsIcon", "HUD/Gems",
                                       "HUD/GemsVideo", kHealthBar,       kStaminaBar,    "HUD/MessageFeed",
                                       kMiniMap};
    pieces.insert(pieces.end(), kTopRowElements.begin(), kTopRowElements.end());
    return pieces;
}();

namespace {

// Its rectangle while it is drawn: shown and not faded out to nothing.
std::optional<engine::Rect> DrawnRect(const std::string& path) {
    engine::GameObject* o = engine::play::FindElement(path);
    // A faded-out piece can still have a rectangle, so its alpha is tested first; a path that
    // finds no object goes on to ElementRect.
    if (o && engine::CanvasGroup::EffectiveAlpha(*o) <= 0) return std::nullopt;
    return engine::play::ElementRect(path);
}

// A quest line's rectangle while it holds a text.
std::optional<engine::Rect> ShownLine(const char* path) {
    engine::GameObject* o = engine::play::FindElement(path);
    engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
    // A line with no text covers nothing visible, though its rectangle is still there.
    if (!text || !text->Enabled() || text->GetText().empty()) return std::nullopt;
    return engine::play::ElementRect(path);
}

}  // namespace

std::vector<std::string> QuestLineOverlaps() {
    std::vector<std::string> overlaps;
    for (const char* line : {kQuestTaskLine, kQuestCountdown}) {
        const std::optional<engine::Rect> r = ShownLine(line);
        if (!r) continue;
        for (const std::string& piece : kQuestLineNeighbours)
            if (std::optional<engine::Rect> p = DrawnRect(piece); p && r->Overlaps(*p)) overlaps.push_back(std::string(line) + " + " + piece);
    }
    return overlaps;
}

std::vector<std::string> TopRowOverlaps() {
    std::vector<std::optional<engine::Rect>> rects;
    // Pieces that are not drawn keep an empty entry, so an index in rects stays the index of the
    // path in kTopRowElements.
    for (const std::string& path : kTopRowElements) rects.push_back(DrawnRect(path));
    std::vector<std::string> overlaps;
    // Starting b after a reports a pair once and never compares a piece with itself: eight paths
    // give at most 28 pairs.
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b)
            if (rects[a] && rects[b] && rects[a]->Overlaps(*rects[b])) overlaps.push_back(kTopRowElements[a] + " + " + kTopRowElements[b]);
    return overlaps;
}

}  // namespace content
