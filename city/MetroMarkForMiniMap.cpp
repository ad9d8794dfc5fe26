/*
 * Presents a metro station as a clickable mini-map icon: it names, tints and swaps the icon's
 * image and passes a click on to the metro panel together with the station. The icon may not exist
 * yet, so each method checks for it before touching the image.
 */
#include "city/MetroMarkForMiniMap.h"

#include "city/Metro.h"
#include "city/MetroPanel.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void MetroMarkForMiniMap::SetIconColor(const engine::Color& color) {
    Color = color;
    // The icon's own alpha says whether it is shown; only the tint changes.
    if (engine::GameObject* icon = Icon())
        if (auto* image = icon->GetComponent<engine::Image>()) {
            engine::Color c = color;
            // A hidden icon keeps alpha 0 whatever the tint; a visible one takes the new colour's
            // alpha, for example 0.5.
            c.a = image->GetColor().a > 0 ? color.a : 0;
            image->SetColor(c);
        }
}

void MetroMarkForMiniMap::SetNormalSprite(float scale) {
    SetMetroSprite(IconImage);
    SetIconScale(scale);
    DisableSelected();
}

void MetroMarkForMiniMap::SetMetroSprite(const std::string& sprite) {
    if (engine::GameObject* icon = Icon())
        if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite(sprite);
}

void MetroMarkForMiniMap::DrawIcon() {
    MarkForMiniMap::DrawIcon();
    engine::GameObject* icon = Icon();
    if (!icon) return;
    const Metro* metro = MainMetro.Get();
    icon->SetName("MetroIcon_" + (metro ? metro->gameObject().Name() : gameObject().Name()));
    // Pointer clicks reach only images that are raycast targets.
    if (auto* image = icon->GetComponent<engine::Image>()) image->SetRaycastTarget(true);
}

void MetroMarkForMiniMap::MarckOnClick() {
    Metro* metro = MainMetro.Get();
    MetroPanel* panel = MetroPanel::Instance();
    if (metro && panel) panel->MarkClicked(*metro);
}
