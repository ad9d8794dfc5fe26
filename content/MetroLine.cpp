#include "content/MetroLine.h"

#include <string>
#include <vector>

#include "city/Cutscene.h"
#include "city/CutsceneSteps.h"
#include "city/Metro.h"
#include "city/MetroMarkForMiniMap.h"
#include "city/MetroPanel.h"
#include "content/Cutscenes.h"
#include "content/HudStyle.h"
#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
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
using engine::Vector3;

namespace {

struct StationPlace {
    const char* name;
    Vector3 at;        // the entrance, against the building line
    Vector3 facing;    // from the building out over the sidewalk
};
// Mid-block sidewalks, off the start's crossings and the streets the other walks use.
const StationPlace kStations[] = {{"Harbour Road", {30, 0.15f, -9.4f}, {0, 0, 1}}, {"West Park", {-109.4f, 0.15f, 50}, {1, 0, 0}}};

// Over the full-screen map it shows with: its banner hides the map's close button (the metro
// closes the map itself), its exit button stands above the map's hint line.
constexpr int kMetroPanelOrder = 55;
// The stations' marks, in metres of the map (the full map adds its zoom to them).
constexpr float kStationMarkScale = 18;
constexpr float kStationMarkChoiceScale = 24;

void Block(GameObject& parent, const char* name, Vector3 localCentre, Vector3 size, engine::Color color) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    o->transform().SetLocalPosition(localCentre);
    o->transform().SetLocalScale(size);
    o->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    auto material = engine::Material::Create("Standard", std::string("Metro") + name);
    material->SetColor(color);
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

// The entrance: a dark stairwell cover on the sidewalk, a blue post with the sign over it; only the
// trigger is physical, and it stops nobody.
Metro* Station(const StationPlace& place) {
    GameObject* root = GameObject::Create(std::string("Metro_") + place.name);
    root->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));
    root->transform().SetPositionAndRotation(place.at, engine::Quaternion::LookRotation(place.facing));
    auto* trigger = root->AddComponent<engine::BoxCollider>();
    trigger->SetSize(Vector3(3, 3, 2.4f));
    trigger->SetCenter(Vector3(0, 1.5f, 1.2f));
    trigger->SetIsTrigger(true);
    Block(*root, "Stairs", Vector3(0, 0.03f, 0.9f), Vector3(2.2f, 0.06f, 1.6f), engine::Color(0.12f, 0.13f, 0.16f, 1));
    Block(*root, "Post", Vector3(1.3f, 1.4f, 0.2f), Vector3(0.16f, 2.8f, 0.16f), engine::Color(0.15f, 0.35f, 0.8f, 1));
    Block(*root, "Sign", Vector3(1.3f, 3.0f, 0.2f), Vector3(0.9f, 0.9f, 0.15f), engine::Color(0.2f, 0.5f, 1.0f, 1));
    Block(*root, "SignM", Vector3(1.3f, 3.0f, 0.3f), Vector3(0.5f, 0.5f, 0.04f), engine::Color(0.95f, 0.95f, 0.95f, 1));
    auto* metro = root->AddComponent<Metro>();
    GameObject* enter = GameObject::Create("EnterPoint", &root->transform());
    enter->transform().SetLocalPosition(Vector3(0, 0.1f, 2.2f));
    // Along the sidewalk: the camera comes in behind him there, not against the building.
    enter->transform().SetRotation(engine::Quaternion::LookRotation(engine::Vector3::Cross(Vector3::Up(), place.facing)));
    metro->EnterPoint.Reset(&enter->transform());

    // Down: the screen goes black. Up: from black over a shot of the entrance.
    auto* down = GameObject::Create("EnterCutscene", &root->transform())->AddComponent<CutsceneManager>();
    auto* fade = down->gameObject().AddComponent<AnimatePanel>();
    fade->StartColor = engine::Color(0, 0, 0, 0);
    fade->EndColor = engine::Color(0, 0, 0, 1);
    fade->TimeOut = 1.2f;
    fade->Speed = 8;
    fade->IsMainAction = true;
    Frame frame;
    frame.Name = "Down";
    frame.EndMainAction = true;
    frame.Scenes.emplace_back(fade);
    down->Scenes.push_back(frame);
    metro->MainEnterCutsceneManager.Reset(down);
    const Vector3 side = engine::Vector3::Cross(place.facing, Vector3::Up());
    const Vector3 from = place.at + place.facing * 7 + side * 4 + Vector3(0, 3, 0);
    metro->MainExitCutsceneManager.Reset(BuildShots(*root, "ExitCutscene", {{from, place.at + Vector3(0, 1.5f, 0), 2}}, engine::Color(0, 0, 0, 1)));
    return metro;
}

engine::RectTransform& Rect(GameObject& o, Vector2 min, Vector2 max, Vector2 size = {0, 0}) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors(min, max);
    rect->SetSizeDelta(size);
    return *rect;
}

void Caption(GameObject& panel, const char* name, float bottom, float top, const char* text, int size) {
    GameObject* o = engine::CreateUIObject(name, &panel.transform());
    Rect(*o, {0, bottom}, {1, top});
    auto* t = o->AddComponent<engine::Text>();
    t->SetText(text);
    hud::Readable(*t, size);
    t->SetRaycastTarget(false);
}

// The station's mark on the map, where the player picks his destination.
void StationMark(Metro& metro) {
    auto* mark = metro.gameObject().AddComponent<MetroMarkForMiniMap>();
    MarkMiniMapConfig look;
    look.icon = "MapMetro";
    look.iconScale = kStationMarkScale;
    mark->Setup(look);
    mark->MainMetro.Reset(&metro);
    metro.MetroMark.Reset(mark);
}

// The station choice over the full map: a banner with what to do at the top, the way up at
// the bottom; the stations are picked on the map between them.
MetroPanel* ChoicePanel(engine::Transform& controls, MenuPanelManager& menu) {
    GameObject* panelObject = engine::CreateUIObject(kMetroPanelName, &controls);
    Rect(*panelObject, {0, 0}, {1, 1});
    auto* canvas = panelObject->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kMetroPanelOrder);
    auto* animator = panelObject->AddComponent<engine::Animator>();
    GameObject* banner = engine::CreateUIObject("Banner", &panelObject->transform());
    Rect(*banner, {0, 0.82f}, {1, 1});
    banner->AddComponent<engine::Image>()->SetColor(engine::Color(0.05f, 0.07f, 0.11f, 0.94f));
    Caption(*panelObject, "Title", 0.84f, 0.98f, "METRO: tap a station on the map, then tap it again to ride", 34);
    auto* panel = panelObject->AddComponent<MetroPanel>();
    panel->MetroPaneleAnimator.Reset(animator);
    panel->MenuManager.Reset(&menu);
    panel->MetroMapMarkDefaultScale = kStationMarkScale;
    panel->MetroMapMarkScale = kStationMarkChoiceScale;
    panel->AnimationSettings.Scale = 1.4f;
    engine::Button* exit = hud::ButtonWith(*panelObject, "Exit", {0.5f, 0}, {0, 110}, {320, 100}, "Go up here",
                                           engine::Color(0.15f, 0.35f, 0.8f, 0.95f));
    exit->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0});
    exit->OnClick().AddListener(*panel, [] {
        if (MetroManager::InstanceExists()) MetroManager::Instance().ExitMetro();
    });
    panelObject->SetActive(false);
    return panel;
}

}  // namespace

void BuildMetroLine(GameObject& managers) {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    engine::GameObject* getIn = pim ? pim->GetInVehicleButton.Get() : nullptr;
    engine::Transform* slot = getIn ? getIn->transform().Parent() : nullptr;
    engine::Transform* onGround = slot ? slot->Parent() : nullptr;
    engine::Transform* controls = GameObject::Find("UI") ? GameObject::Find("UI")->transform().Find("Canvas/Game/Controls") : nullptr;
    MenuPanelManager* menu = controls ? controls->gameObject().GetComponent<MenuPanelManager>() : nullptr;
    if (!pim || !onGround || !menu) return;

    GameObject* holder = GameObject::Create("MetroManager", &managers.transform());
    auto* manager = holder->AddComponent<MetroManager>();
    for (const StationPlace& place : kStations) StationMark(*Station(place));
    manager->MetroPanel.Reset(ChoicePanel(*controls, *menu));

    // Over Fire and Jump, on the on-foot controls; shown by the player's sensor at a station.
    engine::Button* button = hud::ButtonWith(onGround->gameObject(), kMetroButtonName, {1, 0}, {-40, 700}, {220, 90}, "Metro",
                                             engine::Color(0.15f, 0.35f, 0.8f, 0.9f));
    button->gameObject().SetActive(false);
    pim->GetInMetroButton.Reset(&button->gameObject());
    manager->getInButton = pim->GetInMetroButton;
    engine::Ref<MetroManager> m(manager);
    button->OnClick().AddListener(*manager, [m] {
        if (m) m->GetInMetro();
    });
}

}  // namespace content
