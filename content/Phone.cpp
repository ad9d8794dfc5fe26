/*
 * Builds the in-game phone in code as a tree of UI objects and connects its buttons to the phone,
 * tutorial, job and menu components. BuildPhone is the entry point: it makes a canvas, then a foot
 * phone and a car phone from the same keypad builder, the job offer card and the job objects with
 * their banners. Clicks go through OnClick, which checks that the owner still exists before it
 * acts. The screens are handed to the MenuPanelManager at the very end, because its listeners
 * later find them through its references.
 */
#include "content/Phone.h"

#include <string>
#include <vector>

#include "content/CityLayout.h"
#include "content/HeavyVehicleTemplates.h"
#include "content/HudStyle.h"
#include "content/VehicleTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "missions/MobileMissions.h"
#include "missions/MobilePhone.h"
#include "ui/MenuPanelManager.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace content {
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kPhoneOrder = 7;  // over the HUD, under the ad cover and the dialogs
const engine::Color kPhoneBody{0.06f, 0.07f, 0.09f, 0.96f};
const engine::Color kKey{0.2f, 0.22f, 0.27f, 1};
const engine::Color kCall{0.16f, 0.55f, 0.28f, 1};
const engine::Color kWarn{0.6f, 0.14f, 0.14f, 0.95f};
const engine::Color kRow{0.16f, 0.42f, 0.62f, 1};  // the vehicle buttons

// Adds one listener that acts on the owner through a Ref tested at click time, so a click after
// the owner is gone does nothing. Calls for the same button add up: a digit key on the foot phone
// both types its digit and moves the tutorial on.
template <class T, class F>
void OnClick(engine::Button* button, T& owner, F action) {
    engine::Ref<T> ref(&owner);
    button->OnClick().AddListener(owner, [ref, action] {
        if (ref) action(*ref);
    });
}

// The Image added here can catch clicks as well as draw the colour. Callers that lay a panel over
// keys fetch that Image and switch its raycast target off.
GameObject* Panel(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size, engine::Color color) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    hud::Place(*o, anchor, position, size);
    o->AddComponent<engine::Image>()->SetColor(color);
    return o;
}

// The vehicle numbers of the dialer's codes, over the kinds the city has.
std::vector<engine::Ref<GameObject>> DialerVehicles() {
    // The order is a contract: a kind's index is its vehicle number. BuildVehicleButtons relies on
    // 0 for the sedan, 1 for the sports car, 4 for the motorbike and 8 for the helicopter, so add
    // or move kinds only together with those numbers.
    const char* kinds[] = {kSedanTemplate, kSportsCarTemplate,  kPoliceCarTemplate, kTruckTemplate,   kMotorbikeTemplate,
                           kBicycleTemplate,   kTankTemplate,   kMechTemplate,      kHelicopterTemplate};
    std::vector<engine::Ref<GameObject>> list;
    // There are 22 numbers for 9 kinds, so the list wraps round: number 9 is the sedan again and
    // number 21 is 21 % 9 = 3, the truck.
    for (int i = 0; i < 22; ++i) list.emplace_back(engine::Templates::Get(kinds[i % std::size(kinds)]));
    return list;
}

// Night: a dark sky behind the city and a dimmer light on it.
void NightSky() {
    // The background colour shows only when the camera clears to a solid colour, so both are set.
    // Without a main camera the ambient light below still changes.
    if (engine::Camera* camera = engine::Camera::Main()) {
        camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor({0.02f, 0.03f, 0.09f, 1});
    }
    engine::RenderSettings::SetAmbientLight({0.08f, 0.09f, 0.16f, 1});
}

// Plain pointers to the parts of one built card, used while the phone is put together. The callers
// need them because the Call action differs between the two phones and the tutorial hangs its
// pointers on single keys.
struct Keypad {
    engine::Text* display = nullptr;
    std::vector<engine::Button*> digits;  // by digit
    engine::Button* del = nullptr;
    engine::Button* call = nullptr;
    engine::Button* close = nullptr;
};

// The display over twelve keys (1-9, Del, 0, Call) and a close button at the top.
Keypad BuildKeypad(GameObject& card, MobilePhone& phone) {
    Keypad pad;
    GameObject* screen = Panel(card, "Screen", {0.5f, 1}, {0, -110}, {400, 110}, {0.12f, 0.16f, 0.2f, 1});
    pad.display = hud::Label(*screen, "Code", {0.5f, 0.5f}, {0, 0}, {380, 100}, "", 64);
    // Sized up front because the keys are stored by digit and not in the order they are made: 1 to
    // 9 first, then 0 from the bottom row.
    pad.digits.resize(10);
    // Offsets from the card's centre, with columns 130 apart and rows 112 apart going down. Row 0,
    // column 0 lands at (-130, 120) and row 3, column 2 at (130, -216).
    auto keyAt = [](int row, int column) { return Vector2((column - 1) * 130.0f, 120 - row * 112.0f); };
    for (int d = 1; d <= 9; ++d) {
        const std::string name = "Key" + std::to_string(d);
        // Counting from d - 1 fills the rows left to right: 5 gives row 4 / 3 = 1 and column 4 % 3
        // = 1, the middle key at (0, 8).
        pad.digits[d] = hud::ButtonWith(card, name.c_str(), {0.5f, 0.5f}, keyAt((d - 1) / 3, (d - 1) % 3), {120, 100},
                                        std::to_string(d).c_str(), kKey);
    }
    pad.del = hud::ButtonWith(card, "Del", {0.5f, 0.5f}, keyAt(3, 0), {120, 100}, "DEL", kKey);
    pad.digits[0] = hud::ButtonWith(card, "Key0", {0.5f, 0.5f}, keyAt(3, 1), {120, 100}, "0", kKey);
    // Call gets no listener here. BuildPhone adds CheckCheatCode for the foot phone and
    // CarCheatCode for the car phone.
    pad.call = hud::ButtonWith(card, "Call", {0.5f, 0.5f}, keyAt(3, 2), {120, 100}, "CALL", kCall);
    pad.close = hud::ButtonWith(card, "Close", {1, 1}, {-10, -10}, {60, 60}, "X");
    // The digit is captured by value, so each key's listener keeps its own number after the loop
    // has ended.
    for (int d = 0; d <= 9; ++d) OnClick(pad.digits[d], phone, [d](MobilePhone& p) { p.EnterDigit(d); });
    OnClick(pad.del, phone, [](MobilePhone& p) { p.RemoveDigit(); });
    OnClick(pad.close, phone, [](MobilePhone& p) { p.CloseMobile(); });
    phone.dialerTxt.Reset(pad.display);
    return pad;
}

// A row over JOBS: each button delivers its vehicle after a rewarded video, no code needed.
void BuildVehicleButtons(GameObject& card, MobilePhone& phone) {
    struct Offer {
        const char* name;
        const char* label;
        int vehicle;  // the dialer's vehicle number
    };
    // The last number is an index into the list DialerVehicles makes, so it must follow the order
    // of the kinds there.
    const Offer offers[] = {{"Sedan", "CAR", 0}, {"SportsCar", "SPORT", 1}, {"Motorbike", "BIKE", 4}, {"Helicopter", "HELI", 8}};
    GameObject* row = engine::CreateUIObject("Vehicles", &card.transform());
    hud::Place(*row, {0.5f, 0}, {0, 118}, {400, 58});
    for (size_t i = 0; i < std::size(offers); ++i) {
        const Offer& o = offers[i];
        // Four buttons centred at x = -150, -50, 50 and 150. At 92 wide they leave gaps of 8 and
        // stay inside the row's 400.
        engine::Button* button =
            hud::ButtonWith(*row, o.name, {0.5f, 0.5f}, {-150 + 100.0f * static_cast<float>(i), 0}, {92, 56}, o.label, kRow);
        if (engine::Transform* label = button->transform().Find("Label"))
            if (auto* text = label->gameObject().GetComponent<engine::Text>()) text->SetFontSize(26);  // five letters in a key's width
        // A copy of the number, because the listener outlives the local offers array that o refers
        // to.
        const int vehicle = o.vehicle;
        OnClick(button, phone, [vehicle](MobilePhone& p) { p.SpawnDriveable(vehicle); });
    }
}

// Each phone gets its own copy, hidden at first. It is kept as that phone's invalidCode and is
// also on the menu's list of objects to turn off.
GameObject* InvalidPanel(GameObject& card) {
    GameObject* invalid = Panel(card, "Invalid", {0.5f, 1}, {0, -230}, {400, 80}, kWarn);
    hud::Label(*invalid, "Text", {0.5f, 0.5f}, {0, 0}, {400, 80}, "INVALID CODE", 36);
    invalid->SetActive(false);
    return invalid;
}

// Six pointers: the vehicle code 2783, a delete and the 3 again; then Call is unlocked.
void BuildTutorial(GameObject& card, const Keypad& pad) {
    GameObject* tutorial = engine::CreateUIObject("Tutorial", &card.transform());
    // A zero-size parent at the card's centre gives the pointers the same coordinate origin as the
    // keys, so a key's anchored position can be reused for its pointer unchanged.
    hud::Place(*tutorial, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* tut = tutorial->AddComponent<MobileTut>();
    tut->cheatCode.Reset(&pad.call->gameObject());
    // The 3 comes twice, as steps 3 and 5, so that key carries two tutorial listeners. One press
    // can't run through both: after step 3 the tutorial stands at 4 and waits for Del.
    const std::vector<engine::Button*> steps = {pad.digits[2], pad.digits[7], pad.digits[8], pad.digits[3], pad.del, pad.digits[3]};
    for (size_t i = 0; i < steps.size(); ++i) {
        engine::Button* key = steps[i];
        const Vector2 at = key->gameObject().GetComponent<engine::RectTransform>()->AnchoredPosition();
        // The offset of 62 is half the key's height of 100 plus half the strip's 24, which puts
        // the strip on the key's upper edge. For the 2 at (0, 120) it is at (0, 182).
        GameObject* hand = Panel(*tutorial, ("Hand" + std::to_string(i)).c_str(), {0.5f, 0.5f}, at + Vector2(0, 62), {120, 24},
                                 {1, 0.82f, 0.1f, 0.95f});
        // The strip of a lower key reaches over the bottom of the key above it: for the 5 it spans
        // 58 to 82, while the 2 begins at 70. As a raycast target it would take taps meant for
        // that key.
        hand->GetComponent<engine::Image>()->SetRaycastTarget(false);
        hand->SetActive(false);
        tut->hands.emplace_back(hand);
        const int step = static_cast<int>(i);
        // Only the key of the current step moves the tutorial on. Other keys still type their
        // digits but leave the pointers where they are.
        OnClick(key, *tut, [step](MobileTut& t) {
            if (t.Step() == step) t.SetHands(step + 1);
        });
    }
    GameObject* done = Panel(*tutorial, "Final", {0.5f, 0.5f}, {0, 374}, {330, 52}, {0.1f, 0.35f, 0.6f, 0.95f});
    done->GetComponent<engine::Image>()->SetRaycastTarget(false);
    hud::Label(*done, "Text", {0.5f, 0.5f}, {0, 0}, {330, 52}, "Now press CALL", 30);
    done->SetActive(false);
    tut->finalPanel.Reset(done);
    // This listener is added after the one that checks the code, since BuildPhone connects Call
    // before it builds the tutorial. A press while Finished() is still false leaves the tutorial
    // up.
    OnClick(pad.call, *tut, [](MobileTut& t) {
        if (MobileTut::Finished()) t.gameObject().SetActive(false);
    });
    tutorial->SetActive(false);
}

// Places for the phone jobs, far from the start and the other walks: a street with three of the
// gang, a sidewalk with a checkpoint up it.
const Vector3 kGangStart{208.5f, 0.2f, 191.5f};
// Between 22.5 and 30.5 units ahead of kGangStart along +z, the way the start point faces.
const Vector3 kGangPoints[] = {{200, 0.2f, 214}, {196.5f, 0.2f, 219}, {203.5f, 0.2f, 222}};
const Vector3 kRunStart{-208.5f, 0.2f, -191.5f};
// 5.5 units ahead of the start. The trigger reaches 1.5 back from its centre, so the player
// arrives 4 units short of it and has to walk in.
const Vector3 kRunCheckpoint{-208.5f, 0.2f, -186};

// The position and facing are in world space. The default facing is +z; the gang's points pass -z
// so that the enemies look back towards the player's start.
engine::Transform* Point(GameObject& parent, const char* name, const Vector3& at, const Vector3& facing = {0, 0, 1}) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    o->transform().SetPositionAndRotation(at, engine::Quaternion::LookRotation(facing));
    return &o->transform();
}

void Checkpoint(GameObject& mission, const Vector3& at) {
    GameObject* o = GameObject::Create("Checkpoint", &mission.transform());
    // Ray tests that leave out this layer pass through the checkpoint's volume instead of stopping
    // at it.
    o->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));
    o->transform().SetPosition(at);
    auto* trigger = o->AddComponent<engine::BoxCollider>();
    trigger->SetSize({3, 3, 3});
    // Raising the centre by half the height puts the bottom of the box at the checkpoint's own
    // position, not half below the ground.
    trigger->SetCenter({0, 1.5f, 0});
    trigger->SetIsTrigger(true);
    // This component also identifies the checkpoint: the job.target probe looks for a Test under
    // the running job.
    o->AddComponent<Test>();
    // The marker is a child so that its flat scale doesn't squash the trigger box on the parent.
    GameObject* ring = GameObject::Create("Marker", &o->transform());
    ring->transform().SetLocalPosition({0, 0.05f, 0});
    ring->transform().SetLocalScale({2.6f, 0.05f, 2.6f});
    ring->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cylinder));
    auto paint = engine::Material::Create("Standard", "PhoneCheckpoint");
    paint->SetColor({1, 0.8f, 0.1f, 1});
    ring->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
}

// The handler's missions and teleportationPoits are parallel lists: job 0 belongs to start point
// 0. Each job must add exactly one entry to both, in the same order.
void BuildMissions(GameObject& canvas) {
    GameObject* root = GameObject::Create("PhoneMissions");
    auto* handler = root->AddComponent<MobileMissionHandler>();

    GameObject* gang = GameObject::Create("GangMission", &root->transform());
    // Switched off before its component and points are added, so the job isn't live while half set
    // up.
    gang->SetActive(false);
    auto* gangObjects = gang->AddComponent<MissionObjects>();
    gangObjects->isGangster = true;
    gangObjects->mission_Objective = "Take out the three in the street ahead";
    const char* zombies[] = {"Custom/MaleZombie1", "Custom/MaleZombie2", "Custom/MaleZombie3"};
    for (int i = 0; i < 3; ++i) {
        // Prefabs and points are filled in pairs, so enemy i belongs to point i.
        gangObjects->missionPrefabs.emplace_back(engine::Templates::Get(zombies[i]));
        gangObjects->instantiatePoints.emplace_back(Point(*gang, "Enemy", kGangPoints[i], {0, 0, -1}));
    }
    handler->missions.emplace_back(gangObjects);
    handler->teleportationPoits.emplace_back(Point(*root, "GangStart", kGangStart));

    GameObject* run = GameObject::Create("RunMission", &root->transform());
    run->SetActive(false);
    // This job has no prefabs or points and leaves isGangster alone; its goal is the Checkpoint
    // child.
    auto* runObjects = run->AddComponent<MissionObjects>();
    runObjects->mission_Objective = "Run to the yellow checkpoint up the sidewalk";
    Checkpoint(*run, kRunCheckpoint);
    handler->missions.emplace_back(runObjects);
    handler->teleportationPoits.emplace_back(Point(*root, "RunStart", kRunStart));

    GameObject* fader = Panel(canvas, "MissionFade", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 0, 1});
    auto* fadeRect = fader->GetComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the fade over the whole canvas at
    // any screen shape, replacing the zero size given above.
    fadeRect->SetAnchors({0, 0}, {1, 1});
    fadeRect->SetSizeDelta({0, 0});
    fader->SetActive(false);
    GameObject* banner = Panel(canvas, "MissionObjective", {0.5f, 1}, {0, -150}, {1000, 90}, {0.08f, 0.09f, 0.12f, 0.85f});
    handler->taskDescription.Reset(hud::Label(*banner, "Text", {0.5f, 0.5f}, {0, 0}, {980, 90}, "", 38));
    banner->SetActive(false);
    GameObject* complete = Panel(canvas, "MissionComplete", {0.5f, 0.5f}, {0, 120}, {720, 140}, {0.12f, 0.45f, 0.22f, 0.92f});
    hud::Label(*complete, "Text", {0.5f, 0.5f}, {0, 0}, {700, 140}, "MISSION COMPLETE", 60);
    complete->SetActive(false);
    handler->FaderImage.Reset(fader);
    handler->taskDesImg.Reset(banner);
    handler->MissionCompletePanel.Reset(complete);
}

}  // namespace

// The order matters in places: Call is connected before the tutorial adds its own listener, the
// tutorial must exist before it is looked up by name, and each card is switched off only after its
// children are built.
void BuildPhone(GameObject& uiRoot, const CityLayout&) {
    // The control panels' manager wakes last, so the scene's panel manager is that one.
    engine::Transform* controls = uiRoot.transform().Find("Canvas/Game/Controls");
    MenuPanelManager* menu = controls ? controls->gameObject().GetComponent<MenuPanelManager>() : nullptr;
    GameObject* canvasObject = engine::CreateUIObject("Phone", &uiRoot.transform());
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    hud::ScaleCanvas(*canvas);
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kPhoneOrder);

    // The spot where a delivered vehicle appears: ahead of the player and a little to his left,
    // off a sidewalk's building side when he walks it facing along the street.
    GameObject* player = GameObject::FindWithTag("Player");
    // As a child of the player the spot moves and turns with him, so a delivery lands ahead of
    // wherever he faces. Without a player it becomes a root object at the same offset from the
    // world's origin.
    GameObject* spot = GameObject::Create("PhoneDelivery", player ? &player->transform() : nullptr);
    spot->transform().SetLocalPosition({-2.5f, 0.6f, 6});

    // Taller than the car phone: the vehicle row sits between the keys and JOBS.
    GameObject* home = Panel(*canvasObject, "Home", {0.5f, 0.5f}, {0, 0}, {460, 900}, kPhoneBody);
    auto* phone = home->AddComponent<MobilePhone>();
    Keypad pad = BuildKeypad(*home, *phone);
    OnClick(pad.call, *phone, [](MobilePhone& p) { p.CheckCheatCode(); });
    phone->invalidCode.Reset(InvalidPanel(*home));
    phone->spawnPoint.Reset(&spot->transform());
    phone->vehicles = DialerVehicles();
    phone->nightSkybox = NightSky;
    BuildTutorial(*home, pad);
    // BuildTutorial returns nothing, so its object is found by name. Renaming "Tutorial" there
    // would leave mobileTut null.
    phone->mobileTut.Reset(home->transform().Find("Tutorial") ? &home->transform().Find("Tutorial")->gameObject() : nullptr);
    engine::Button* jobs = hud::ButtonWith(*home, "Jobs", {0.5f, 0}, {0, 30}, {380, 80}, "JOBS", hud::kAccent);
    BuildVehicleButtons(*home, *phone);
    home->SetActive(false);

    GameObject* car = Panel(*canvasObject, "CarPhone", {0, 0.5f}, {40, 40}, {460, 820}, kPhoneBody);
    auto* carPhone = car->AddComponent<MobilePhone>();
    // This flag tells the two MobilePhone components apart; the probes use it to pick the foot
    // phone. The car phone has no tutorial, vehicle row or JOBS button.
    carPhone->isCarPhone = true;
    Keypad carPad = BuildKeypad(*car, *carPhone);
    OnClick(carPad.call, *carPhone, [](MobilePhone& p) { p.CarCheatCode(); });
    carPhone->invalidCode.Reset(InvalidPanel(*car));
    car->SetActive(false);

    // It hangs on the canvas and not on the car phone's card, so closing that card doesn't hide
    // it.
    engine::Button* flightOff = hud::ButtonWith(*canvasObject, "FlightOff", {1, 0.5f}, {-24, 120}, {220, 90}, "LAND", kWarn);
    flightOff->gameObject().SetActive(false);
    carPhone->disableFlightMode.Reset(&flightOff->gameObject());

    GameObject* call = Panel(*canvasObject, "MissionCall", {0.5f, 0.5f}, {0, 0}, {460, 520}, kPhoneBody);
    hud::Label(*call, "Caller", {0.5f, 1}, {0, -90}, {420, 120}, "A JOB FOR YOU", 44);
    engine::Button* accept = hud::ButtonWith(*call, "Accept", {0.5f, 0}, {0, 160}, {380, 90}, "ACCEPT", kCall);
    engine::Button* decline = hud::ButtonWith(*call, "Decline", {0.5f, 0}, {0, 50}, {380, 90}, "DECLINE", kWarn);
    call->SetActive(false);

    const engine::Vector2 buttonAt{-hud::kPhoneButtonRight, -24}, buttonSize{hud::kTopButtonSize, hud::kTopButtonSize};
    engine::Button* on = hud::ButtonWith(*canvasObject, "PhoneButton", {1, 1}, buttonAt, buttonSize, "TEL", hud::kBox);
    // Shares the place and size of the TEL button. The two take turns there, so it starts hidden.
    engine::Button* off = hud::ButtonWith(*canvasObject, "PhoneOff", {1, 1}, buttonAt, buttonSize, "X", kWarn);
    off->gameObject().SetActive(false);

    // Built after the phone's screens so that the fade comes later on the canvas and covers them.
    BuildMissions(*canvasObject);
    // All objects exist by now in either case. What follows needs the menu as the listeners' owner
    // or as the holder of the screens.
    if (!menu) return;
    menu->homeScreen.Reset(home);
    menu->carHomeScreen.Reset(car);
    menu->MissionCallScreen.Reset(call);
    menu->mobileOnBtn.Reset(&on->gameObject());
    menu->mobileOffBtn.Reset(&off->gameObject());
    menu->objectsToTurnOff = {phone->invalidCode, engine::Ref<GameObject>(call)};
    menu->carobjectsToTurnOff = {carPhone->invalidCode};
    // Which phone opens is decided at click time. With no interactions manager it is the foot
    // phone.
    OnClick(on, *menu, [](MenuPanelManager& m) {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        if (pim && pim->IsDrivingAVehicle()) m.OpenDrivingMobile();
        else m.OpenMobile();
        if (GameObject* b = m.mobileOnBtn.Get()) b->SetActive(false);
        if (GameObject* b = m.mobileOffBtn.Get()) b->SetActive(true);
    });
    // OnClick guards a single owner, here the foot phone. The car phone is captured in a Ref of
    // its own and tested before use.
    engine::Ref<MobilePhone> carRef(carPhone);
    OnClick(off, *phone, [carRef](MobilePhone& p) {
        if (carRef && carRef->gameObject().ActiveSelf()) carRef->CloseMobile();
        else p.CloseMobile();
    });
    // Swaps the dialer for the job offer without closing the phone, so the X button stays in
    // place.
    OnClick(jobs, *menu, [](MenuPanelManager& m) {
        if (GameObject* h = m.homeScreen.Get()) h->SetActive(false);
        if (GameObject* c = m.MissionCallScreen.Get()) c->SetActive(true);
    });
    OnClick(accept, *menu, [](MenuPanelManager&) {
        if (MobileMissionHandler* missions = MobileMissionHandler::Instance()) missions->StartMission();
    });
    OnClick(decline, *menu, [](MenuPanelManager& m) { m.CloseMissionScreen(); });
}

}  // namespace content
