/*
 * Builds a fixed table of on-screen buttons at the bottom right of the HUD and hands them to the
 * player body's components. Building must come first: wiring finds the buttons by object name
 * under one shared holder and gets only nulls before that. Each button carries a ButtonHandler
 * with a virtual button's name for its presses, while the components receive the button objects
 * themselves. The fly button also checks the player each frame to keep its caption and icon
 * current.
 */
#include "content/AbilityButtons.h"

#include "character/AnimationController.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "weapons/SuperKick.h"
#include "controls/ButtonHandler.h"
#include "content/HudStyle.h"
#include "controls/ThirdPersonInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {
using engine::GameObject;
using engine::Vector2;

namespace {

struct ButtonDesc {
    const char* object;
    const char* virtualButton;
    const char* label;
    const char* icon;
    Vector2 position;  // from the bottom right corner
    bool shown;
};

const ButtonDesc kButtons[] = {
    {kShootRopeButton, ThirdPersonInput::ShootRopeName, "Rope", "Rope", {-380, 260}, false},
    {kKickButton, SuperKick::SuperKickAxisName, "Kick", "Kick", {-200, 420}, false},
    {kSprintButton, ThirdPersonInput::SprintName, "Run", "Run", {-380, 100}, true},
    {kFlyButton, ThirdPersonInput::FlyName, "Fly", "Fly", {-380, 420}, false},
};

// The pivot is the centre, so a position names the middle of the button: {-380, 260} at 150 by 150
// covers 305 to 455 left of the corner and 185 to 335 above it.
void Corner(GameObject& o, Vector2 position, Vector2 size) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors({1, 0}, {1, 0});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
}

GameObject* Child(const char* name) { return AbilityButton(name); }

}  // namespace

GameObject* AbilityButton(std::string_view name) {
    GameObject* holder = GameObject::Find(kAbilityButtons);
    // Only the holder is looked up by a global search; the button is then sought beneath it, and a
    // missing holder gives null.
    engine::Transform* t = holder ? holder->transform().Find(std::string(name)) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

void FlyButtonCaption::LateUpdate() {
    PlayerManager* players = PlayerManager::Instance();
    ::Player* player = players ? players->Player.Get() : nullptr;
    const int flying = player && player->IsFlying() ? 1 : 0;
    // Text and sprite are set only on a change. The starting -1 equals neither 0 nor 1, so the
    // first call draws; a missing player counts as 0.
    if (flying == shown) return;
    shown = flying;
    if (Label) Label->SetText(flying ? "Land" : "Fly");
    if (Icon) Icon->SetSprite(flying ? "Land" : "Fly");
}

void BuildAbilityButtons(GameObject& hud) {
    GameObject* holder = engine::CreateUIObject(kAbilityButtons, &hud.transform());
    auto* rect = holder->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    for (const ButtonDesc& d : kButtons) {
        GameObject* button = engine::CreateUIObject(d.object, &holder->transform());
        Corner(*button, d.position, {150, 150});
        button->AddComponent<engine::Image>()->SetColor(hud::kBox);
        button->AddComponent<ButtonHandler>()->Name = d.virtualButton;
        // The icon over a small caption along the bottom edge.
        engine::Image& icon = hud::Icon(*button, d.icon, 28);
        icon.GetRectTransform().SetAnchoredPosition({0, 12});
        GameObject* label = engine::CreateUIObject("Label", &button->transform());
        hud::Place(*label, {0.5f, 0}, {0, 4}, {140, 34});
        auto* text = label->AddComponent<engine::Text>();
        text->SetText(d.label);
        hud::Readable(*text, 24);
        text->SetRaycastTarget(false);
        if (std::string_view(d.object) == kFlyButton) {
            auto* caption = button->AddComponent<FlyButtonCaption>();
            caption->Label.Reset(text);
            caption->Icon.Reset(&icon);
        }
        button->SetActive(d.shown);
    }
}

void WireAbilityButtons(GameObject& body) {
    if (auto* controller = body.GetComponent<AnimationController>()) {
        // Emptied first, so wiring the same body again leaves one entry and not two; without a
        // button the list stays empty.
        controller->ShootRopeButtons.clear();
        if (GameObject* rope = Child(kShootRopeButton)) controller->ShootRopeButtons.emplace_back(rope);
        controller->SprintButton = engine::Ref<GameObject>(Child(kSprintButton));
        controller->FlyInputs.clear();
        if (GameObject* fly = Child(kFlyButton)) controller->FlyInputs.emplace_back(fly);
    }
    // The kick may sit on a child of the body, hence the wider search; a missing button clears its
    // reference.
    if (auto* kick = body.GetComponentInChildren<SuperKick>()) kick->SuperKickButton = engine::Ref<GameObject>(Child(kKickButton));
}

}  // namespace content
