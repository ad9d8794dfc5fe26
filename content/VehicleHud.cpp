#include "content/VehicleHud.h"

#include <string>

#include "character/PlayerManager.h"
#include "content/HeavyVehicleHud.h"
#include "content/HudStyle.h"
#include "content/TouchControls.h"
#include "controls/BikeControlPanel.h"
#include "controls/ButtonHandler.h"
#include "controls/ControlsPanelManager.h"
#include "controls/ThirdPersonInput.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/MenuPanelManager.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace content {
using engine::GameObject;
using engine::Vector2;

namespace {

GameObject* Element(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* o = engine::CreateUIObject(name, &parent);
    auto* rect = o->GetComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return o;
}

void Fill(GameObject& o) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
}

engine::Text* Caption(GameObject& o, const std::string& text, Vector2 size) {
    GameObject* label = Element("Label", o.transform(), {0.5f, 0.5f}, {0, 0}, size);
    auto* t = label->AddComponent<engine::Text>();
    t->SetText(text);
    hud::Readable(*t, 26);
    t->SetRaycastTarget(false);
    return t;
}

GameObject* Filled(const std::string& name, engine::Transform& parent) {
    GameObject* go = engine::CreateUIObject(name, &parent);
    Fill(*go);
    return go;
}

constexpr Vector2 kVehicleButtonAt{-40, 240};

GameObject* VehicleButton(engine::Transform& parent, const char* name, const char* text) {
    GameObject* go = Element(name, parent, {1, 0}, kVehicleButtonAt, {220, 90});
    go->AddComponent<engine::Image>()->SetColor({0.1f, 0.3f, 0.15f, 0.85f});
    go->AddComponent<engine::Button>();
    Caption(*go, text, {220, 90});
    go->SetActive(false);
    return go;
}

// Holds the action key the robot's transformer reads while a finger is on it. It takes the place
// of the vehicle button: a body has either one or the other. Hidden until a body offers it.
void TransformationButton(engine::Transform& panel) {
    GameObject* go = Element(PlayerSetuper::TransformationButton, panel, {1, 0}, kVehicleButtonAt, {220, 90});
    go->AddComponent<engine::Image>()->SetColor({0.35f, 0.2f, 0.05f, 0.85f});
    go->AddComponent<ButtonHandler>()->Name = ThirdPersonInput::ActionName;
    Caption(*go, "Transform", {220, 90});
    go->SetActive(false);
}

}  // namespace

void BuildVehicleHud(GameObject& uiRoot) {
    GameObject* canvasObject = engine::CreateUIObject("Canvas", &uiRoot.transform());
    hud::ScaleCanvas(*canvasObject->AddComponent<engine::Canvas>());
    GameObject* game = engine::CreateUIObject("Game", &canvasObject->transform());
    Fill(*game);
    GameObject* controls = engine::CreateUIObject("Controls", &game->transform());
    Fill(*controls);
    auto* menu = controls->AddComponent<MenuPanelManager>();
    ControlPanel* onFoot = BuildCharacterPanel(controls->transform(), PlayerSetuper::PanelName(ControlsType::Character));
    ControlPanel* car = BuildCarPanel(controls->transform(), PlayerSetuper::PanelName(ControlsType::Car));
    BuildHeavyVehiclePanels(controls->transform());
    ControlPanel* bike = BuildBikePanel(controls->transform(), PlayerSetuper::PanelName(ControlsType::Bike));
    menu->FirstOpen = engine::Ref<engine::Animator>(onFoot->GetComponent<engine::Animator>());
    controls->AddComponent<ControlsPanelManager>();

    // Each on the panel it belongs to: the panel switch takes it off screen with the panel. The
    // body's set-up shows or hides the vehicle buttons' slots (a robot has no get-in or get-out);
    // within a slot the interactions manager shows the button when there is a vehicle to take or leave.
    GameObject* onGround = &onFoot->transform().Find(PlayerSetuper::OnGroundControls)->gameObject();
    GameObject* getIn = VehicleButton(Filled(PlayerSetuper::GetInButton, onGround->transform())->transform(), "Button", "Get in");
    GameObject* getOut = VehicleButton(Filled(PlayerSetuper::GetOutButton, car->transform())->transform(), "Button", "Get out");
    GameObject* getOff = VehicleButton(Filled(PlayerSetuper::GetOutButton, bike->transform())->transform(), "Button", "Get off");
    static_cast<BikeControlPanel*>(bike)->GetOutButton = engine::Ref<GameObject>(getOff);
    TransformationButton(onGround->transform());
    TransformationButton(car->transform());
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    if (!pim) return;
    pim->GetInVehicleButton = engine::Ref<GameObject>(getIn);
    pim->GetOutVehicleButton = engine::Ref<GameObject>(getOut);
    // The car panel's groups: the motorbike hides the wheel and pedals and shows its own.
    auto group = [car](const char* name) {
        engine::Transform* t = car->transform().Find(name);
        return engine::Ref<GameObject>(t ? &t->gameObject() : nullptr);
    };
    pim->carMobile = group("SteeringWheel");
    pim->carButtons = group("Pedals");
    pim->bikeButtons = group("BikeButtons");
    pim->m_EnterButtonIcon = engine::Ref<engine::Image>(getIn->GetComponent<engine::Image>());
    engine::Ref<PlayerInteractionsManager> target(pim);
    getIn->GetComponent<engine::Button>()->OnClick().AddListener(*pim, [target] {
        if (target) target->GetIntoVehicle();
    });
    for (GameObject* button : {getOut, getOff})
        button->GetComponent<engine::Button>()->OnClick().AddListener(*pim, [target] {
            if (target) target->GetOutFromVehicle(false);
        });
}

}  // namespace content
