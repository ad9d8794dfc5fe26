/*
 * Refreshes the kill counters every frame after the other updates: the counts are plain fields
 * raised elsewhere, and LateUpdate turns them into text and places both elements. The sprite and
 * the text are set only when they differ from what is shown, and destroying this component
 * destroys its panel too.
 */
#include "ui/ZombieHUD.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
// The rectangle (from the top-left, in screen fractions) as anchors: the element fills it at any
// screen size.
void Fit(engine::Component* element, const engine::Vector2& at, const engine::Vector2& size) {
    auto* rect = element ? element->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    // Anchors count from the bottom, so y is flipped: at (0.4, 0.02) with size (0.05, 0.09) gives
    // (0.4, 0.89) to (0.45, 0.98).
    rect->SetAnchors({at.x, 1 - at.y - size.y}, {at.x + size.x, 1 - at.y});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
}
}  // namespace

std::string ZombieHUD::CountersText() const {
    return "Zombies: " + std::to_string(zombies) + "   Worms: " + std::to_string(worms);
}

void ZombieHUD::LateUpdate() {
    if (engine::Image* image = picture.Get()) {
        if (image->GetSprite().name != HUD) image->SetSprite(HUD);
        image->SetPreserveAspect(true);
        Fit(image, Position, Size);
    }
    if (engine::Text* text = counters.Get()) {
        Fit(text, Pos2, Size2);
        const std::string shown = CountersText();
        if (text->GetText() != shown) text->SetText(shown);
    }
}

void ZombieHUD::OnDestroy() {
    UnregisterInstance();
    if (engine::GameObject* p = panel.Get()) engine::Destroy(p);
}
