/*
 * Assembles the touch widgets of the character, car and bike panels under the HUD's controls node.
 * Small helpers make rectangles, pictures and captions, larger ones combine them into a stick, a
 * look pad, an aim button and pedals, and the three builders put those on a panel and return its
 * component. Touches reach the game through axis and button names, so the names set here decide
 * what a widget does. A panel or sub-panel that is built hidden is switched off before its widgets
 * are added. BuildVehicleHud later adds the vehicle buttons and looks up some groups by name.
 */
#include "content/TouchControls.h"

#include <string>

#include "content/HudStyle.h"
#include "controls/BikeControlPanel.h"
#include "controls/ButtonHandler.h"
#include "controls/CarControlPanel.h"
#include "controls/CharacterControlPanel.h"
#include "controls/ControlButtonManager.h"
#include "controls/JoyPad.h"
#include "controls/Joystick.h"
#include "controls/LookControlsSwitcher.h"
#include "controls/SubCharacterPanel.h"
#include "controls/SubPanelsController.h"
#include "controls/ThirdPersonInput.h"
#include "controls/TouchPad.h"
#include "controls/Wheel.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {
using engine::GameObject;
using engine::Vector2;

namespace {

// Takes touches without showing anything: the pads' and the stick's areas.
constexpr engine::Color kTouchArea{1, 1, 1, 0};
constexpr engine::Color kStickTint{1, 1, 1, 0.8f};

GameObject* Element(const char* name, engine::Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* o = engine::CreateUIObject(name, &parent);
    hud::Place(*o, anchor, position, size);
    return o;
}

// A rectangle centred on `centre` (from the anchor), the way the buttons of a cluster are placed.
GameObject* Centred(const char* name, engine::Transform& parent, Vector2 anchor, Vector2 centre, Vector2 size) {
    GameObject* o = engine::CreateUIObject(name, &parent);
    auto* rect = o->GetComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    // The pivot in the middle makes `centre` the true middle whatever the size: a 150 wide pedal
    // at x -230 from the right edge covers -305 to -155.
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(centre);
    return o;
}

GameObject* Filled(const char* name, engine::Transform& parent) {
    GameObject* o = engine::CreateUIObject(name, &parent);
    auto* rect = o->GetComponent<engine::RectTransform>();
    // Stretched anchors with a zero size delta keep the group as large as its parent, so a child
    // anchored to the bottom right lands where it would on the parent itself. Groups such as the
    // pedals can thus be shown or hidden as one without moving anything.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    return o;
}

engine::Image& Picture(GameObject& o, const char* sprite, engine::Color colour = {1, 1, 1, 1}) {
    auto* image = o.AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetColor(colour);
    // The artwork lets touches through, so that they reach the area or button carrying the control
    // component.
    image->SetRaycastTarget(false);
    return *image;
}

void Caption(GameObject& o, const char* text, Vector2 size, int fontSize) {
    // Centred 20 above the bottom edge: with the 34 high captions used here the text runs from 3
    // to 37, inside the button.
    GameObject* label = Centred("Label", o.transform(), {0.5f, 0}, {0, 20}, size);
    auto* t = label->AddComponent<engine::Text>();
    t->SetText(text);
    hud::Readable(*t, fontSize);
    t->SetRaycastTarget(false);
}

// A round HUD button with an icon over a small caption.
GameObject* RoundButton(engine::Transform& parent, const char* name, Vector2 centre, float size, const char* icon, const char* text) {
    GameObject* o = Centred(name, parent, {1, 0}, centre, {size, size});
    // Unlike Picture's, this image is left as a raycast target, since the button needs something
    // that takes the touch.
    o->AddComponent<engine::Image>()->SetColor(hud::kBox);
    // The icon's last argument and its lift grow with the button: a size of 170 gives 34 and 13.6,
    // 150 gives 30 and 12. The lift leaves room for the caption.
    engine::Image& picture = hud::Icon(*o, icon, size * 0.2f);
    picture.GetRectTransform().SetAnchoredPosition({0, size * 0.08f});
    Caption(*o, text, {size, 34}, 24);
    return o;
}

void Hint(engine::Transform& panel, const char* text) {
    GameObject* hint = Element("Hint", panel, {0.5f, 0}, {0, 180}, {700, 44});
    GameObject* label = Centred("Label", hint->transform(), {0.5f, 0.5f}, {0, 0}, {700, 44});
    auto* t = label->AddComponent<engine::Text>();
    t->SetText(text);
    hud::Readable(*t, 24);
    // On the sub-panels the hint lies over the look pad and must not swallow a drag that starts on
    // it.
    t->SetRaycastTarget(false);
}

// The floating move stick in the free corner at the bottom left, clear of the weapon bar
// (hud::kBottomRightReach mirrors it on the left).
constexpr float kStickArea = hud::kBottomRightReach - 24;
constexpr float kStickBase = 260, kStickThumb = 120;

Joystick* MoveStick(engine::Transform& panel) {
    // The offset of 24 and the 24 taken off in kStickArea belong together: they put the far edges
    // at kBottomRightReach. Change one and the other has to follow.
    GameObject* area = Element("MoveJoystick", panel, {0, 0}, {24, 24}, {kStickArea, kStickArea});
    area->AddComponent<engine::Image>()->SetColor(kTouchArea);
    GameObject* base = Centred("Base", area->transform(), {0.5f, 0.5f}, {0, 0}, {kStickBase, kStickBase});
    Picture(*base, "StickBase", kStickTint);
    // The thumb is a sibling of the base, not its child, so both are placed in the area's
    // coordinates and moving the base does not carry the thumb along.
    GameObject* thumb = Centred("Thumb", area->transform(), {0.5f, 0.5f}, {0, 0}, {kStickThumb, kStickThumb});
    Picture(*thumb, "StickThumb", kStickTint);
    auto* stick = area->AddComponent<Joystick>();
    stick->MovementRange = 100;
    stick->Base.Reset(base->GetComponent<engine::RectTransform>());
    stick->Thumb.Reset(thumb->GetComponent<engine::RectTransform>());
    return stick;
}

// The look pad: the screen right of the stick's corner. The HUD's buttons lie over it.
TouchPad* LookPad(engine::Transform& panel) {
    GameObject* area = engine::CreateUIObject("LookPad", &panel);
    auto* rect = area->GetComponent<engine::RectTransform>();
    // The left edge is a share of the width, 576 on the 1920 wide canvas, and moves with the
    // screen's shape.
    rect->SetAnchors({0.3f, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    area->AddComponent<engine::Image>()->SetColor(kTouchArea);
    auto* pad = area->AddComponent<TouchPad>();
    // The aim pad in LookAimButton writes these same two axes, so one of the two pads has to be
    // off while the other works.
    pad->HorizontalAxisName = ThirdPersonInput::HorizontalRName;
    pad->VerticalAxisName = ThirdPersonInput::VerticalRName;
    return pad;
}

// Held: the look pad gives way to the aim pad under the same finger, and "Aim" and "Fire" are
// held. A finger resting off the button's centre keeps the aim turning slowly.
JoyPad* LookAimButton(engine::Transform& panel, TouchPad& look) {
    // At 170 wide it covers x -485 to -315, which leaves 20 to the on-foot jump button, whose left
    // edge is at -295.
    GameObject* o = RoundButton(panel, "LookAimButton", {-400, 590}, 170, "Aim", "Fire");
    GameObject* base = Centred("AimBase", o->transform(), {0.5f, 0.5f}, {0, 0}, {170, 170});
    Picture(*base, "StickBase", {1, 1, 1, 0.35f});
    GameObject* thumb = Centred("AimThumb", o->transform(), {0.5f, 0.5f}, {0, 0}, {56, 56});
    Picture(*thumb, "StickThumb", {1, 1, 1, 0.5f});
    // The handler, the aim pad and the switcher sit on one object, so that the same touch can
    // reach all three. The switcher is added last, when the parts it refers to exist.
    o->AddComponent<ButtonHandler>();
    auto* aim = o->AddComponent<JoyPad>();
    aim->HorizontalAxisName = ThirdPersonInput::HorizontalRName;
    aim->VerticalAxisName = ThirdPersonInput::VerticalRName;
    aim->MovementRange = 60;
    aim->Base.Reset(base->GetComponent<engine::RectTransform>());
    aim->Thumb.Reset(thumb->GetComponent<engine::RectTransform>());
    aim->PadControlStyle = ControlStyle::Look;
    aim->JoySensitivity = 0.004f;
    aim->JoySensitivityLimit = 0.3f;
    aim->SetEnabled(false);  // the look pad is the one that starts
    auto* switcher = o->AddComponent<LookControlsSwitcher>();
    switcher->TouchPad.Reset(&look);
    switcher->JoyPad.Reset(aim);
    switcher->ButtonHandler.Reset(o->GetComponent<ButtonHandler>());
    return aim;
}

// `Panel` is the concrete sub-panel class and must have ControlsType, RotatePad, MoveJoystick and
// AimJoystick. `jump` adds the jump button, and `shown` says whether the finished sub-panel is
// switched on: walking passes true for both, flying false.
template <class Panel>
Panel* SubPanel(engine::Transform& parent, const char* name, ControlsType type, const char* hint, bool jump, bool shown) {
    // Built switched off, so that no widget registers its names (or gives them up) on the way;
    // shown at the end, each enabled widget registers once.
    GameObject* o = Filled(name, parent);
    o->SetActive(false);
    auto* panel = o->AddComponent<Panel>();
    panel->ControlsType = type;
    Hint(o->transform(), hint);
    // The look pad comes first: LookAimButton needs it to switch away from, and the widgets added
    // later lie over it. Made last, it would cover the buttons.
    TouchPad* look = LookPad(o->transform());
    panel->RotatePad.Reset(look);
    panel->MoveJoystick.Reset(MoveStick(o->transform()));
    panel->AimJoystick.Reset(LookAimButton(o->transform(), *look));
    if (jump) RoundButton(o->transform(), "JumpButton", {-220, 590}, 150, "Jump", "Jump")->AddComponent<ButtonHandler>()->Name =
        ThirdPersonInput::JumpName;
    o->SetActive(shown);
    return panel;
}

GameObject* PanelObject(engine::Transform& controls, const char* name) {
    GameObject* o = Filled(name, controls);
    // BuildVehicleHud gives the character panel's animator to the MenuPanelManager as the first to
    // open, and fetches it from the object that holds the panel component, so it has to be on this
    // root.
    o->AddComponent<engine::Animator>();
    return o;
}

// `value` is what this pedal hands to the manager. The two pedals of a pair share one manager, so
// 1 and -1 are the ends of a single axis and not two inputs.
GameObject* Pedal(engine::Transform& parent, const char* name, Vector2 centre, const char* icon, const char* text,
                  ControlButtonManager& manager, float value) {
    GameObject* o = Centred(name, parent, {1, 0}, centre, {150, 190});
    o->AddComponent<engine::Image>()->SetColor(hud::kBox);
    engine::Image& picture = hud::Icon(*o, icon, 24);
    picture.GetRectTransform().SetAnchoredPosition({0, 14});
    Caption(*o, text, {150, 34}, 24);
    auto* press = o->AddComponent<ControlButtonPress>();
    press->Manager.Reset(&manager);
    press->Value = value;
    return o;
}

// Leaning forward and back ("Lean" 1 and -1 while held): wheelies and nose-downs.
ControlButtonManager* LeanPedals(engine::Transform& parent) {
    // The axis and its pedals hang on one full-size group, so they go on and off together.
    GameObject* pedals = Filled("LeanPedals", parent);
    auto* axis = pedals->AddComponent<ControlButtonManager>();
    axis->AxisName = "Lean";
    Pedal(pedals->transform(), "LeanBack", {-230, 600}, "Land", "Wheelie", *axis, -1);
    Pedal(pedals->transform(), "LeanForward", {-410, 600}, "Fly", "Lean", *axis, 1);
    return axis;
}

}  // namespace

ControlPanel* BuildCharacterPanel(engine::Transform& controls, const char* name) {
    // This root stays on, unlike those of the car and the bike. Its widgets are covered by the
    // sub-panels, each of which is switched off while it is built.
    GameObject* o = PanelObject(controls, name);
    auto* panel = o->AddComponent<SubPanelsController>();
    panel->ControlsType = ControlsType::Character;
    auto* onFoot = SubPanel<Game::SubCharacterPanel>(o->transform(), "OnGroundControls", ControlsType::OnFoot,
                                                   "WASD walk  Space jump  Shift sprint  G get in", true, true);
    auto* flying = SubPanel<CharacterFlyControlPanel>(o->transform(), "FlyControls", ControlsType::OnFly,
                                                      "WASD fly  Tab mouse look", false, false);
    // The position in this list is the sub-panel's index, so the order has to stay: walking 0,
    // flying 1.
    panel->ControlPanels = {engine::Ref<GameObject>(&onFoot->gameObject()), engine::Ref<GameObject>(&flying->gameObject())};
    return panel;
}

ControlPanel* BuildCarPanel(engine::Transform& controls, const char* name) {
    GameObject* o = PanelObject(controls, name);
    o->SetActive(false);  // shown when the player drives; built off, as the sub-panels are
    auto* panel = o->AddComponent<CarControlPanel>();
    panel->ControlsType = ControlsType::Car;
    Hint(o->transform(), "W/S throttle and brake  A/D steer  G get out");

    // BuildVehicleHud finds "SteeringWheel", "Pedals" and "BikeButtons" by name under this panel.
    // Renaming one or moving it deeper leaves that reference empty, and the switch between car and
    // motorbike loses the group.
    GameObject* wheelArea = Element("SteeringWheel", o->transform(), {0, 0}, {24, 24}, {kStickArea, kStickArea});
    wheelArea->AddComponent<engine::Image>()->SetColor(kTouchArea);
    GameObject* wheelImage = Centred("WheelImage", wheelArea->transform(), {0.5f, 0.5f}, {0, 0}, {340, 340});
    Picture(*wheelImage, "Wheel", kStickTint);
    auto* wheel = wheelArea->AddComponent<controls::Wheel>();
    wheel->WheelImage.Reset(wheelImage);
    // The steering springs back within about a second of letting go.
    wheel->WheelMoveSmoothness = 4;

    GameObject* pedals = Filled("Pedals", o->transform());
    auto* axis = pedals->AddComponent<ControlButtonManager>();
    axis->AxisName = ThirdPersonInput::VerticalName;
    Pedal(pedals->transform(), "GasPedal", {-230, 600}, "Gas", "Gas", *axis, 1);
    Pedal(pedals->transform(), "BrakePedal", {-410, 600}, "Brake", "Brake", *axis, -1);

    // The motorbike's: in place of the wheel and the pedals, shown instead of them.
    GameObject* bike = Filled("BikeButtons", o->transform());
    // The stick covers both the wheel's axis and the pedals', so only leaning needs buttons of its
    // own. The lean pedals stand exactly where gas and brake do, at x -230 and -410, so the two
    // sets must not be shown together.
    MoveStick(bike->transform());
    LeanPedals(bike->transform());
    bike->SetActive(false);
    return panel;
}

ControlPanel* BuildBikePanel(engine::Transform& controls, const char* name) {
    GameObject* o = PanelObject(controls, name);
    o->SetActive(false);  // shown while the player rides
    // BuildVehicleHud casts the returned panel to BikeControlPanel to set its GetOutButton, so the
    // component made here has to remain of that type.
    auto* panel = o->AddComponent<BikeControlPanel>();
    panel->ControlsType = ControlsType::Bike;
    Hint(o->transform(), "W pedal  S brake  A/D steer  Space jump  I/K lean  G get off");
    panel->Joysticks = {engine::Ref<Joystick>(MoveStick(o->transform()))};
    panel->ButtonManager.Reset(LeanPedals(o->transform()));
    // The sub-panels' jump place at x -220 is taken by a lean pedal here. This one covers -685 to
    // -535, 50 clear of the forward pedal's edge at -485.
    RoundButton(o->transform(), "JumpButton", {-610, 600}, 150, "Jump", "Jump")->AddComponent<ButtonHandler>()->Name =
        ThirdPersonInput::JumpName;
    return panel;
}

}  // namespace content
