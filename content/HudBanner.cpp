/*
 * Builds the strip at the bottom of the HUD and keeps it in step with the banner service. Every
 * Update compares the service's answer with the state last applied, and only a change toggles the
 * strip and moves the elements named in kLifted, so raising and lowering alternate. The component
 * sits on the root, which this code leaves active, while the child strip is what gets switched off
 * and on.
 */
#include "content/HudBanner.h"

#include <string>

#include "content/HudStyle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/Quillora.h"

namespace content {

// A service that does not exist yet counts as no banner, so nothing moves until there is one.
void HudBanner::Update() {
    Quillora* facade = Quillora::Instance();
    const bool shown = facade && facade->bannerBeingShown();
    // Lift adds to the current position, so without this return the elements would climb a step
    // further each frame.
    if (shown == shown_) return;
    shown_ = shown;
    if (engine::GameObject* strip = Strip.Get()) strip->SetActive(shown);
    Lift(shown);
}

void HudBanner::Lift(bool up) {
    // The shift is relative, 100 + 8 = 108 units: a bar at y 20 goes to 128 and comes back to 20.
    // It keeps whatever place the layout gave each element, but relies on one lowering for each
    // raising.
    const float by = (up ? 1 : -1) * (kHeight + kGap);
    for (engine::RectTransform* rect : engine::FindObjectsOfType<engine::RectTransform>(true)) {
        // The match is by bare object name, not by path, so any object with one of these names is
        // moved, wherever it hangs.
        const std::string& name = rect->gameObject().Name();
        for (const char* lifted : kLifted)
            if (name == lifted) {
                engine::Vector2 at = rect->AnchoredPosition();
                at.y += by;
                rect->SetAnchoredPosition(at);
            }
    }
}

void BuildHudBanner(engine::GameObject& hud) {
    engine::GameObject* root = engine::CreateUIObject("AdBanner", &hud.transform());
    hud::Place(*root, {0.5f, 0}, {0, 0}, {HudBanner::kWidth, HudBanner::kHeight});
    engine::GameObject* strip = engine::CreateUIObject("Strip", &root->transform());
    hud::Place(*strip, {0.5f, 0.5f}, {0, 0}, {HudBanner::kWidth, HudBanner::kHeight});
    strip->AddComponent<engine::Image>()->SetColor({0.96f, 0.96f, 0.9f, 0.95f});
    engine::GameObject* tag = engine::CreateUIObject("AdTag", &strip->transform());
    hud::Place(*tag, {0, 1}, {6, -6}, {56, 30});
    tag->AddComponent<engine::Image>()->SetColor({0.95f, 0.7f, 0.1f, 1});
    engine::GameObject* tagText = engine::CreateUIObject("Text", &tag->transform());
    hud::Place(*tagText, {0.5f, 0.5f}, {0, 0}, {56, 30});
    auto* ad = tagText->AddComponent<engine::Text>();
    ad->SetText("Ad");
    ad->SetFontSize(22);
    ad->SetColor({0.1f, 0.1f, 0.1f, 1});
    ad->SetAlignment(engine::TextAnchor::MiddleCenter);
    engine::GameObject* line = engine::CreateUIObject("Text", &strip->transform());
    hud::Place(*line, {0.5f, 0.5f}, {20, 0}, {560, 80});
    auto* text = line->AddComponent<engine::Text>();
    text->SetText("Play more. Drive more. Open City!");
    text->SetFontSize(34);
    text->SetColor({0.12f, 0.2f, 0.45f, 1});
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    for (auto* image : {strip->GetComponent<engine::Image>(), tag->GetComponent<engine::Image>()}) image->SetRaycastTarget(false);
    // Hidden to agree with shown_ starting as false; if a banner is already up, the first Update
    // sees a change and shows the strip.
    strip->SetActive(false);
    auto* banner = root->AddComponent<HudBanner>();
    banner->Strip.Reset(strip);
}

}  // namespace content
