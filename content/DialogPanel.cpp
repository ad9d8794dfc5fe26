#include "content/DialogPanel.h"

#include "content/HudStyle.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "missions/DialogManager.h"
#include "ui/MenuPanelManager.h"

namespace content {
using engine::GameObject;

namespace {
constexpr int kDialogPanelOrder = 9;  // over the HUD, as the metro's station choice

// A line of the box, anchored at its top left.
engine::Text* Line(GameObject& box, const char* name, engine::Vector2 anchor, engine::Vector2 at, engine::Vector2 size, int fontSize,
                   engine::TextAnchor alignment) {
    engine::Text* text = hud::Label(box, name, anchor, at, size, "", fontSize, alignment);
    text->SetRaycastTarget(false);
    return text;
}
}  // namespace

void BuildDialogPanel(GameObject& managers) {
    GameObject* ui = GameObject::Find("UI");
    engine::Transform* controls = ui ? ui->transform().Find("Canvas/Game/Controls") : nullptr;
    MenuPanelManager* menu = controls ? controls->gameObject().GetComponent<MenuPanelManager>() : nullptr;
    GameObject* holder = GameObject::Create("DialogManager", &managers.transform());
    auto* manager = holder->AddComponent<DialogManager>();
    if (!menu) return;  // no panel: every dialog is refused, none holds the pause

    GameObject* panel = engine::CreateUIObject(kDialogPanelName, controls);
    auto* rect = panel->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* canvas = panel->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kDialogPanelOrder);
    auto* animator = panel->AddComponent<engine::Animator>();

    // The box is the button: a tap anywhere on it goes on.
    // Above the player, below the stat bars and the car radio's panel: the player stays in sight
    // and no HUD element lies under the box.
    engine::Button* box = hud::ButtonWith(*panel, "Continue", {0.5f, 1}, {0, -250}, {1100, 200}, "", {0.04f, 0.05f, 0.08f, 0.96f});
    GameObject& b = box->gameObject();
    manager->ActorText.Reset(Line(b, "Actor", {0, 1}, {48, -24}, {1000, 56}, 40, engine::TextAnchor::MiddleLeft));
    manager->ActorText->SetColor(hud::kAccent);
    manager->DialogText.Reset(Line(b, "Line", {0, 1}, {48, -90}, {1000, 100}, 44, engine::TextAnchor::UpperLeft));
    Line(b, "Hint", {0, 1}, {800, -150}, {280, 44}, 26, engine::TextAnchor::MiddleLeft)->SetText("Tap to continue >");
    engine::Ref<DialogManager> m(manager);
    box->OnClick().AddListener(*manager, [m] {
        if (m) m->Continue();
    });
    panel->SetActive(false);
    manager->DialogPanel.Reset(animator);
    manager->MenuManager.Reset(menu);
}

}  // namespace content
