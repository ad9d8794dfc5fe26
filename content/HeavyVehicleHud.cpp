/*
 * Builds three vehicle control panels below the given transform. One function template makes what
 * they share (full-size root, key hint, reload ring, Get-Out button) and returns the typed panel,
 * so that the mech's turn buttons can be added to it afterwards. The panels, their Get-Out buttons
 * and the turn buttons are left inactive, and the panels keep references to these parts so that
 * they can be shown and filled later.
 */
#include "content/HeavyVehicleHud.h"

#include <string>

#include "character/PlayerManager.h"
#include "content/HudStyle.h"
#include "controls/ButtonHandler.h"
#include "controls/HelicopterControlPanel.h"
#include "controls/MechControlPanel.h"
#include "controls/TankControlPanel.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace content {
using engine::GameObject;
using engine::Vector2;

namespace {

GameObject* Placed(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* o = engine::CreateUIObject(name, &parent);
    hud::Place(*o, anchor, position, size);
    return o;
}

void Label(GameObject& o, const std::string& text, Vector2 size, int fontSize) {
    auto* t = Placed("Label", o.transform(), {0.5f, 0.5f}, {0, 0}, size)->AddComponent<engine::Text>();
    t->SetText(text);
    hud::Readable(*t, fontSize);
    // The text takes no pointer hits; a press on the caption goes to the graphic beneath it.
    t->SetRaycastTarget(false);
}

GameObject* Button(engine::Transform& parent, const char* name, const char* text, Vector2 position, engine::Color colour) {
    GameObject* go = Placed(name, parent, {1, 0}, position, {220, 90});
    // The image is both the button's face and the graphic that a pointer can hit, since the label
    // on top of it is no raycast target.
    go->AddComponent<engine::Image>()->SetColor(colour);
    go->AddComponent<engine::Button>();
    Label(*go, text, {220, 90}, 26);
    return go;
}

// A panel of one kind: filling the controls, hidden until the switch opens it, with the keys
// named above the weapon bar, the reload ring at the bottom right and the Get-Out button.
template <class PanelType>
PanelType* HeavyPanel(engine::Transform& controls, ControlsType type, const std::string& hint) {
    // The name is taken from PlayerSetuper by kind, not written out here, so that both sides agree
    // on it.
    GameObject* go = engine::CreateUIObject(PlayerSetuper::PanelName(type), &controls);
    auto* rect = go->GetComponent<engine::RectTransform>();
    // Anchors in the parent's opposite corners with a zero size delta give the panel exactly its
    // parent's size, and it follows when the parent is resized.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    go->AddComponent<engine::Animator>();
    auto* panel = go->AddComponent<PanelType>();
    panel->ControlsType = type;
    Label(*Placed("Hint", go->transform(), {0.5f, 0}, {0, 180}, {760, 44}), hint, {760, 44}, 24);

    GameObject* reload = Placed("ReloadIndicator", go->transform(), {1, 0}, {-270, 250}, {70, 70});
    auto* ring = reload->AddComponent<engine::Image>();
    ring->SetType(engine::Image::Type::Filled);
    ring->SetColor({1.0f, 0.75f, 0.2f, 0.85f});
    // A filled image at amount 0 draws nothing, so the ring stays unseen until its fill amount is
    // raised.
    ring->SetFillAmount(0);
    ring->SetRaycastTarget(false);
    panel->ReloadIndicator = engine::Ref<engine::Image>(ring);

    // The slot carries the name known to PlayerSetuper and stays active; the real button is its
    // child, and it is the child that is hidden here and handed to the panel.
    GameObject* slot = engine::CreateUIObject(PlayerSetuper::GetOutButton, &go->transform());
    auto* slotRect = slot->GetComponent<engine::RectTransform>();
    slotRect->SetAnchors({0, 0}, {1, 1});
    slotRect->SetSizeDelta({0, 0});
    GameObject* getOut = Button(slot->transform(), "Button", "Get out", {-40, 240}, {0.1f, 0.3f, 0.15f, 0.85f});
    getOut->SetActive(false);
    panel->GetOutButton = engine::Ref<GameObject>(getOut);
    // The click is joined while the panel is built, so the interactions manager has to exist
    // before this runs.
    if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) {
        // The listener keeps a Ref and tests it at each click instead of holding the raw pointer.
        engine::Ref<PlayerInteractionsManager> target(pim);
        getOut->GetComponent<engine::Button>()->OnClick().AddListener(*pim, [target] {
            if (target) target->GetOutFromVehicle(false);
        });
    }
    go->SetActive(false);
    return panel;
}

// Holds a virtual button while a finger is on it; bottom left, clear of the weapon bar.
GameObject* HoldButton(engine::Transform& parent, const char* name, const char* text, const char* virtualName, Vector2 position) {
    GameObject* go = Placed(name, parent, {0, 0}, position, {150, 90});
    go->AddComponent<engine::Image>()->SetColor({0.15f, 0.35f, 0.65f, 0.9f});
    // The handler works by name: this string has to equal the virtual button name that the
    // vehicle's input reads.
    go->AddComponent<ButtonHandler>()->Name = virtualName;
    Label(*go, text, {150, 90}, 26);
    return go;
}

}  // namespace

void BuildHeavyVehiclePanels(engine::Transform& controls) {
    HeavyPanel<HelicopterControlPanel>(controls, ControlsType::Copter,
                                       "Space/C up, down  WASD tilt  click/Q fire  G get out");
    HeavyPanel<TankControlPanel>(controls, ControlsType::Tank, "W/S drive  A/D turn  mouse aims  click fires  G get out");
    auto* mech = HeavyPanel<MechControlPanel>(controls, ControlsType::Mech,
                                              "W/S walk  A/D turn  Z/X step turn  click/Q fire  G out");
    GameObject* turnLeft = HoldButton(mech->transform(), "RotateLeft", "Turn L", "TurnLeft", {40, 240});
    // Both buttons are 150 wide: the left one starts at 40, so 210 leaves a gap of 20 between
    // them.
    GameObject* turnRight = HoldButton(mech->transform(), "RotateRight", "Turn R", "TurnRight", {210, 240});
    turnLeft->SetActive(false);
    turnRight->SetActive(false);
    mech->RotateLeft = engine::Ref<GameObject>(turnLeft);
    mech->RotateRight = engine::Ref<GameObject>(turnRight);
}

}  // namespace content
