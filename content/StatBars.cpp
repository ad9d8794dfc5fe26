/*
 * Builds the health and stamina bars under the HUD and ties them to a player's stats.
 * BuildStatBars makes a named bar for each row of the table, and WireStatBars finds the bars again
 * by those names, so building has to come first. While the game runs, StatBlinkFlash sets the
 * opacity of a bar's overlay from the state of its animator.
 */
#include "content/StatBars.h"

#include <algorithm>

#include "character/Player.h"
#include "character/StatBar.h"
#include "character/StatsManager.h"
#include "content/HudStyle.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace content {
using engine::GameObject;
using engine::Vector2;

namespace {

struct BarDesc {
    const char* object;
    const char* label;
    engine::Color colour;
    float top;  // canvas units below the top edge
};

const BarDesc kBars[] = {
    {kHealthBar, "HP", {0.86f, 0.2f, 0.18f, 1}, 150},
    {kStaminaBar, "ST", {0.25f, 0.78f, 0.35f, 1}, 200},
};

constexpr Vector2 kBarSize{360, 34};

// Adds a child stretched over the whole parent: the anchors span it, so a size delta of zero means
// exactly the parent's size.
engine::RectTransform& Fill(GameObject& parent, const char* name) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    auto* rect = o->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    return *rect;
}

void Bar(GameObject& holder, const BarDesc& d) {
    GameObject* bar = engine::CreateUIObject(d.object, &holder.transform());
    // The top distance is negated because y points up. The rows are 50 units apart and a bar is 34
    // high, which leaves a gap of 16.
    hud::Place(*bar, {0, 1}, {24, -d.top}, kBarSize);
    bar->AddComponent<engine::Image>()->SetColor(hud::kBox);
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    engine::RectTransform& fill = Fill(*bar, "Fill");
    // With stretched anchors and a centred pivot this leaves a margin of 4 units of backing on
    // each side.
    fill.SetSizeDelta({-8, -8});
    auto* fillImage = fill.gameObject().AddComponent<engine::Image>();
    fillImage->SetColor(d.colour);
    slider->SetFillRect(&fill);
    // The bar shows full until a stat is bound and reports its own value.
    slider->SetValue(1);

    // The overlay flashes over the whole bar; the bar colours it (alpha 0) before each blink.
    engine::RectTransform& blink = Fill(*bar, "Blink");
    auto* overlay = blink.gameObject().AddComponent<engine::Image>();
    overlay->SetColor({1, 1, 1, 0});
    overlay->SetRaycastTarget(false);
    auto* animator = blink.gameObject().AddComponent<engine::Animator>(engine::AnimatorController::Load(kStatBlinkAnimator));
    auto* flash = blink.gameObject().AddComponent<StatBlinkFlash>();
    flash->Animator.Reset(animator);
    flash->Overlay.Reset(overlay);

    GameObject* label = engine::CreateUIObject("Label", &bar->transform());
    hud::Place(*label, {0, 0.5f}, {8, 0}, {50, kBarSize.y});
    auto* text = label->AddComponent<engine::Text>();
    text->SetText(d.label);
    hud::Readable(*text, 22);
    text->SetRaycastTarget(false);

    auto* stat = bar->AddComponent<StatBar>();
    stat->DoSetColor = true;  // its blinks take the bar's colour
    stat->BarColor = d.colour;
    // The StatBar gets the fill's image, not the backing that sits on its own object.
    stat->fillImage.Reset(fillImage);
}

}  // namespace

void StatBlinkFlash::LateUpdate() {
    engine::Animator* animator = Animator.Get();
    engine::Image* overlay = Overlay.Get();
    // Until both references and a controller are there, the overlay keeps its last colour.
    if (!animator || !overlay || !animator->HasController()) return;
    const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    const bool blinking = state.shortNameHash == engine::Animator::StringToHash("Blink");
    engine::Color c = overlay->GetColor();
    // Opacity falls in a straight line from 0.85: a quarter into the state it is about 0.64. The
    // clamp keeps it at 0 if the state runs past its end.
    c.a = blinking ? 0.85f * (1 - std::clamp(state.normalizedTime, 0.0f, 1.0f)) : 0.0f;
    overlay->SetColor(c);
}

// Does nothing when the body has no Player or the bars are not built. It can be called again for
// another body, as it only resets references.
void WireStatBars(GameObject& body) {
    auto* player = body.GetComponent<::Player>();
    GameObject* holder = GameObject::Find(kStatBars);
    if (!player || !holder) return;
    auto bar = [&](const char* name) -> StatBar* {
        engine::Transform* t = holder->transform().Find(name);
        // A bar that is not found clears the stat's display reference instead of leaving the old
        // one.
        return t ? t->gameObject().GetComponent<StatBar>() : nullptr;
    };
    player->Health.StatDisplay.Reset(bar(kHealthBar));
    if (player->stats) player->stats->stamina.StatDisplay.Reset(bar(kStaminaBar));
}

void BuildStatBars(GameObject& hud) {
    GameObject* holder = engine::CreateUIObject(kStatBars, &hud.transform());
    auto* rect = holder->GetComponent<engine::RectTransform>();
    // The holder spans the HUD, so the bars' top left anchor is the HUD's own corner.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    for (const BarDesc& d : kBars) Bar(*holder, d);
}

}  // namespace content
