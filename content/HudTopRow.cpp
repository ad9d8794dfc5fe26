#include "content/HudTopRow.h"

#include <optional>

#include "content/CheatsPanel.h"
#include "engine/math/Rect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/play/UiElements.h"

namespace content {

const std::vector<std::string> kTopRowElements = {
    "HUD/PauseButton",          "HUD/KillButton", "Phone/PhoneButton", "Phone/PhoneOff", kCheatsButton,
    "HUD/Badges/Quests/Holder", "HUD/Badges/Achievements/Holder",      "HUD/Badges/Upgrades/Holder"};

namespace {

// Its rectangle while it is drawn: shown and not faded out to nothing.
std::optional<engine::Rect> DrawnRect(const std::string& path) {
    engine::GameObject* o = engine::play::FindElement(path);
    if (o && engine::CanvasGroup::EffectiveAlpha(*o) <= 0) return std::nullopt;
    return engine::play::ElementRect(path);
}

}  // namespace

std::vector<std::string> TopRowOverlaps() {
    std::vector<std::optional<engine::Rect>> rects;
    for (const std::string& path : kTopRowElements) rects.push_back(DrawnRect(path));
    std::vector<std::string> overlaps;
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b)
            if (rects[a] && rects[b] && rects[a]->Overlaps(*rects[b])) overlaps.push_back(kTopRowElements[a] + " + " + kTopRowElements[b]);
    return overlaps;
}

}  // namespace content
