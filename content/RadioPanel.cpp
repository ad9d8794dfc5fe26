/*
 * Builds the radio's HUD panel, links it to the radio manager and turns a held arrow into a value
 * on the radio axis. BuildRadioPanel has to run before JoinRadioPanel, which finds the panel, logo
 * and station name by their object names, so a rename must be made in both. The arrows never call
 * the manager; they reach it only through the virtual axis.
 */
#include "content/RadioPanel.h"

#include "content/HudStyle.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/RadioManager.h"

namespace content {
using engine::GameObject;
using hud::Place;

namespace {

GameObject* HudPanel() {
    GameObject* hud = GameObject::Find("HUD");
    engine::Transform* panel = hud ? hud->transform().Find(kRadioPanel) : nullptr;
    return panel ? &panel->gameObject() : nullptr;
}

// A press-and-hold target, not a button: the touch's down and up go to the tuner alone.
void Tune(GameObject& panel, const char* name, float x, const char* text, float direction) {
    GameObject* arrow = engine::CreateUIObject(name, &panel.transform());
    Place(*arrow, {0.5f, 0.5f}, {x, 0}, {70, 80});
    arrow->AddComponent<engine::Image>()->SetColor(hud::kBox);
    // The label covers the whole arrow, so it must ignore raycasts for the touch to land on the
    // arrow's image.
    hud::Label(*arrow, "Label", {0.5f, 0.5f}, {0, 0}, {70, 80}, text, 34)->SetRaycastTarget(false);
    arrow->AddComponent<RadioTuneButton>()->Direction = direction;
}

}  // namespace

void RadioTuneButton::OnPointerDown(engine::PointerEventData&) {
    // Remembers that this arrow set the axis, so that only its own press is released later.
    held_ = true;
    engine::VirtualInput::SetAxis(RadioManager::RadioAxis, Direction);
}

void RadioTuneButton::OnPointerUp(engine::PointerEventData&) {
    // An up without a held press, such as one that follows OnDisable, must not zero an axis that
    // something else may be driving.
    if (!held_) return;
    held_ = false;
    engine::VirtualInput::SetAxisZero(RadioManager::RadioAxis);
}

void RadioTuneButton::OnDisable() {
    // An arrow disabled under the finger may get no up event; without this release the axis would
    // stay at Direction.
    if (!held_) return;
    held_ = false;
    engine::VirtualInput::SetAxisZero(RadioManager::RadioAxis);
}

void BuildRadioPanel(GameObject& hud) {
    GameObject* panel = engine::CreateUIObject(kRadioPanel, &hud.transform());
    Place(*panel, {1, 1}, {-24, -140}, {560, 100});
    panel->AddComponent<engine::Image>()->SetColor(hud::kBox);
    GameObject* logo = engine::CreateUIObject("Logo", &panel->transform());
    Place(*logo, {0, 0.5f}, {90, 0}, {84, 84});
    logo->AddComponent<engine::Image>()->SetRaycastTarget(false);
    hud::Label(*panel, "StationName", {0, 0.5f}, {186, 0}, {290, 80}, "", 34, engine::TextAnchor::MiddleLeft)->SetRaycastTarget(false);
    Tune(*panel, "RadioPrev", -240, "<", -1);
    Tune(*panel, "RadioNext", 240, ">", 1);
    panel->SetActive(false);
}

void JoinRadioPanel(GameObject& radioManager) {
    auto* radio = radioManager.GetComponent<RadioManager>();
    GameObject* panel = HudPanel();
    // Without the manager component or the panel nothing is linked. Further down, a missing logo
    // or name leaves just that one field as it was.
    if (!radio || !panel) return;
    radio->RadioPanel.Reset(panel);
    if (engine::Transform* logo = panel->transform().Find("Logo")) radio->RadioLogoImage.Reset(logo->gameObject().GetComponent<engine::Image>());
    if (engine::Transform* name = panel->transform().Find("StationName"))
        radio->RadioNameText.Reset(name->gameObject().GetComponent<engine::Text>());
}

}  // namespace content
