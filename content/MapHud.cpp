/*
 * Builds the map on the HUD out of plain UI rectangles and hands its parts to one MiniMap
 * component. BuildMapHud draws the city into a world layer at one unit per metre, adds the
 * player's icon, the view cone, the marks and the full-screen frame, and wakes the small frame
 * when those references are in place. Look and Mark give quests, vehicles, the shop and the
 * waypoint their icons through the same component. BuildQuestMapMarks can run separately, since it
 * needs just the event hub.
 */
#include "content/MapHud.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "city/TrafficManager.h"
#include "common/Services.h"
#include "content/CityBuilder.h"
#include "content/CityLayout.h"
#include "content/HudStyle.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "missions/GameEventManager.h"
#include "ui/DangerIndicator.h"
#include "ui/MarkForMiniMap.h"
#include "ui/MiniMap.h"

namespace content {
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The small map: on the left under the money and the stat bars, above the move stick (and the
// steering wheel), clear of the buttons and pedals down the right side and of the radio bar.
constexpr Vector2 kMiniMapAnchor{0, 1};
// From the top left corner of the HUD: 24 to the right and, as y grows upwards, 300 down.
constexpr Vector2 kMiniMapAt{24, -300};
constexpr float kMiniMapSide = 210;
// The full map draws over the whole HUD.
constexpr int kFullMapSortingOrder = 50;
// Start marks the quest document may address, and their colours.
constexpr int kQuestStartMarks = 4;
constexpr Color kQuestColor{1.0f, 0.78f, 0.1f, 1};
constexpr Color kTargetColor{0.2f, 0.8f, 1, 1};
constexpr Color kVehicleColor{0.45f, 0.9f, 0.35f, 1};
constexpr Color kShopColor{0.95f, 0.45f, 0.85f, 1};
constexpr Color kWaypointColor{1, 0.3f, 0.25f, 1};

MarkMiniMapConfig Look(const Color& color, float scale, bool arrow) {
    MarkMiniMapConfig look;
    look.icon = "MapMark";
    if (arrow) look.arrowIcon = "MapArrow";
    look.iconColor = color;
    look.iconScale = scale;
    look.arrowScale = 16;
    return look;
}

// An object that already carries a mark is restyled instead of getting a second one, so calling
// this twice leaves one mark.
MarkForMiniMap* Mark(GameObject& object, const MarkMiniMapConfig& look) {
    auto* mark = object.GetComponent<MarkForMiniMap>();
    if (!mark) mark = object.AddComponent<MarkForMiniMap>();
    mark->Setup(look);
    return mark;
}

// Both anchors share one point, so size is the rectangle's real size and position is its centre's
// offset from that point. The object must already have a RectTransform, as those made by
// CreateUIObject do.
engine::RectTransform* Rect(GameObject& o, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// One piece of the city drawn flat on the map, in metres.
void Piece(engine::Transform& map, const Vector3& centre, Vector2 size, const Color& color) {
    GameObject* o = engine::CreateUIObject("Piece", &map);
    // Seen from above: world x becomes map x, world z becomes map y and the height is dropped, so
    // a box centred on (30, 5, -12) lands at (30, -12).
    Rect(*o, {0.5f, 0.5f}, {centre.x, centre.z}, size);
    auto* image = o->AddComponent<engine::Image>();
    image->SetColor(color);
    // Taps pass through the pieces to the frame, which holds the touch pad.
    image->SetRaycastTarget(false);
}

void DrawCity(engine::Transform& map, const CityLayout& city) {
    struct Layer {
        CityPieceKind kind;
        Color color;
    };
    // Listed from bottom to top, since later siblings draw over earlier ones: a street must come
    // after the ground it lies on. A box whose kind is not listed is not drawn.
    const Layer layers[] = {
        {CityPieceKind::Ground, {0.24f, 0.32f, 0.24f, 1}},   {CityPieceKind::Quay, {0.45f, 0.42f, 0.38f, 1}},
        {CityPieceKind::Sidewalk, {0.55f, 0.55f, 0.52f, 1}}, {CityPieceKind::Street, {0.8f, 0.8f, 0.82f, 1}},
        {CityPieceKind::Building, {0.36f, 0.33f, 0.42f, 1}},
    };
    // One pass over the boxes per layer keeps this order whatever the order in the layout. Water
    // goes in straight after the ground, so quays and streets cover it.
    for (const Layer& layer : layers) {
        for (const CityBox& box : city.boxes)
            if (box.kind == layer.kind) Piece(map, box.center, {box.size.x, box.size.z}, layer.color);
        if (layer.kind == CityPieceKind::Ground)
            for (const WaterVolume& water : city.water) Piece(map, water.center, {water.size.x, water.size.z}, {0.2f, 0.45f, 0.78f, 1});
    }
}

// The nearer of the nearest car point and the nearest sidewalk point.
std::optional<Vector3> ClosestRoadPoint(const Vector3& location) {
    // Asked before Instance is touched; without traffic there is nothing to snap to and the caller
    // gets no point.
    if (!TrafficManager::IsInitialized()) return std::nullopt;
    TrafficManager& traffic = TrafficManager::Instance();
    std::optional<Vector3> best;
    float bestDistance = std::numeric_limits<float>::max();
    auto consider = [&](const RoadMap* map, int32_t index) {
        // A missing map or an index outside it, such as -1, drops this candidate and leaves the
        // other one to win. If both drop out the result is empty.
        if (!map || index < 0 || index >= map->Count()) return;
        const Vector3 p = (*map)[index].Point;
        const float d = (p - location).SqrMagnitude();
        // The car point wins only when strictly nearer.
        if (d < bestDistance) best = p, bestDistance = d;
    };
    // The sidewalk goes first, so it keeps a tie: with both at squared distance 25, the car
    // point's 25 < 25 fails.
    consider(traffic.m_RoadMapPedestrian.get(), traffic.FindClosestPedestrianPointFullSearch(location));
    consider(traffic.m_RoadMapCars.get(), traffic.FindClosestRoadPointFullSearch(location));
    return best;
}

engine::Image* Sprite(GameObject& o, const char* sprite, const Color& color) {
    auto* image = o.AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// The full-screen map: over the whole HUD, with its close button and a line of what to do.
engine::RectTransform* BuildFullFrame(MiniMap& map, GameObject& hud) {
    GameObject* full = engine::CreateUIObject(kFullMap, &hud.transform());
    auto* rect = full->GetComponent<engine::RectTransform>();
    // Anchors on opposite corners with no extra size stretch the frame over its parent at any
    // resolution.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* canvas = full->AddComponent<engine::Canvas>();
    // A nested canvas sorts with its parent unless it overrides, so without this the sorting order
    // of 50 would have no effect.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kFullMapSortingOrder);
    full->AddComponent<engine::Image>()->SetColor({0.08f, 0.1f, 0.12f, 1});
    full->AddComponent<engine::Mask>();
    full->AddComponent<TouchPadForUserMark>()->miniMap = &map;
    full->AddComponent<ZoomPinch>();
    engine::Button* close = hud::ButtonWith(*full, kMapCloseButton, {1, 1}, {-24, -24}, {100, 100}, "X", {0.6f, 0.12f, 0.1f, 0.95f});
    engine::Ref<MiniMap> m(&map);
    close->OnClick().AddListener(map, [m] {
        if (m) m->ChangeMapSize(false);
    });
    hud::Label(*full, "MapHint", {0.5f, 0}, {0, 24}, {1200, 44}, "Drag: scroll   Wheel, PageUp / PageDown: zoom   Tap: waypoint   B: close", 28)
        ->SetRaycastTarget(false);
    return rect;
}

void BuildDangerOverlay(GameObject& hud) {
    GameObject* holder = engine::CreateUIObject("DangerIndicator", &hud.transform());
    holder->SetActive(false);  // the panel is set before it wakes
    GameObject* panel = engine::CreateUIObject(kDangerOverlay, &hud.transform());
    panel->transform().SetAsFirstSibling();  // under every control
    auto* rect = panel->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* image = panel->AddComponent<engine::Image>();
    image->SetColor({0.85f, 0.05f, 0.05f, 0.35f});
    image->SetRaycastTarget(false);
    auto* danger = holder->AddComponent<DangerIndicator>();
    danger->Panel = panel;
    danger->MaxAlpha = 0.35f;
    danger->MinAlpha = 0.05f;
    holder->SetActive(true);
}

}  // namespace

// The start marks are told apart by their position in the list, so the order of creation is their
// index, 0 to 3.
void BuildQuestMapMarks(GameEventManager& hub) {
    GameObject* list = GameObject::Create(kQuestMapMarks, &hub.transform());
    for (int i = 0; i < kQuestStartMarks; ++i) {
        GameObject* start = GameObject::Create("QuestStartMark", &list->transform());
        start->SetActive(false);  // shown when its quest is placed
        Mark(*start, Look(kQuestColor, 22, true));
    }
    hub.MapMarksListTransform = &list->transform();
    GameObject* target = GameObject::Create(kMarkedQuestMapMark, &hub.transform());
    MarkForMiniMap* mark = Mark(*target, Look(kTargetColor, 22, true));
    mark->HideIcon();
    hub.MMMark = mark;
}

void MarkVehicleOnMap(GameObject& vehicle) { Mark(vehicle, Look(kVehicleColor, 14, false)); }

void BuildMapHud(const CityLayout& city) {
    // The HUD is looked up by name; without one nothing is built, not even the marks made further
    // down.
    GameObject* hud = GameObject::Find("HUD");
    if (!hud) return;
    BuildDangerOverlay(*hud);

    GameObject* frame = engine::CreateUIObject(kMiniMap, &hud->transform());
    frame->SetActive(false);  // the map wakes with its parts set
    hud::Place(*frame, kMiniMapAnchor, kMiniMapAt, {kMiniMapSide, kMiniMapSide});
    frame->AddComponent<engine::Image>()->SetColor({0.08f, 0.1f, 0.12f, 0.92f});
    frame->AddComponent<engine::Mask>();
    auto* map = frame->AddComponent<MiniMap>();
    frame->AddComponent<TouchPadForUserMark>()->miniMap = map;
    map->Frame = frame->GetComponent<engine::RectTransform>();

    GameObject* world = engine::CreateUIObject("WorldSpace", &frame->transform());
    map->WorldSpace = Rect(*world, {0.5f, 0.5f}, {0, 0}, {0, 0});
    DrawCity(world->transform(), city);
    const float half = city.HalfExtent();
    // The half extent reaches from the centre to an edge, so 200 gives a world of 400 by 400.
    map->WorldSize = {2 * half, 2 * half};
    // The pieces are drawn in the city's own coordinates, so the map needs to know where the
    // city's root stands in the world. Without a root the default centre stays.
    if (GameObject* root = GameObject::Find(kCityRoot)) map->WorldCentre = {root->transform().Position().x, root->transform().Position().z};

    GameObject* cone = engine::CreateUIObject("VisibleArea", &frame->transform());
    auto* coneRect = cone->GetComponent<engine::RectTransform>();
    coneRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The pivot is at the bottom middle, so turning the cone swings it about the player's spot in
    // the frame's centre.
    coneRect->SetPivot({0.5f, 0});
    coneRect->SetSizeDelta({10, 70});
    Sprite(*cone, "", {1, 1, 1, 0.35f});
    map->VisibleAreaImage = coneRect;
    GameObject* icon = engine::CreateUIObject("PlayerIcon", &frame->transform());
    map->PlayerIcon = Rect(*icon, {0.5f, 0.5f}, {0, 0}, {30, 30});
    Sprite(*icon, "MapPlayer", {1, 0.95f, 0.4f, 1});

    if (GameObject* player = GameObject::Find(kPlayerTemplate)) map->Target = map->firstTarget = &player->transform();
    if (engine::Camera* eye = engine::Camera::Main()) map->GameCamera = &eye->transform();
    map->closestRoadPoint = ClosestRoadPoint;
    // Underground the taps pick stations, not waypoints.
    map->userMarkAllowed = [] {
        // With no metro service the test is false and waypoints are allowed.
        IMetroState* metro = Services::Current().metro.Get();
        return !(metro && metro->PlayerInMetro());
    };

    // The player's mark in full screen, and the waypoint.
    GameObject* playerMark = GameObject::Create("MapPlayerMark");
    MarkMiniMapConfig playerLook = Look({1, 0.95f, 0.4f, 1}, 16, false);
    playerLook.icon = "MapPlayer";
    Mark(*playerMark, playerLook);
    map->PlayerMark = playerMark;
    GameObject* waypoint = GameObject::Create(kMapWaypoint);
    Mark(*waypoint, Look(kWaypointColor, 20, true));
    waypoint->SetActive(false);
    map->UserMark = waypoint;

    map->FullFrame = BuildFullFrame(*map, *hud);
    frame->SetActive(true);

    // The wardrobe sells the second character model: a shop on the map.
    if (GameObject* wardrobe = GameObject::Find("Wardrobe")) Mark(*wardrobe, Look(kShopColor, 16, false));
}

}  // namespace content
