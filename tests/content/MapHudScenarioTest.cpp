// The map on the game scene's HUD: the small map following the player, its marks and rim arrows,
// the full-screen map's zoom, scroll and waypoint, and the danger overlay.
#include <gtest/gtest.h>

#include "tests/content/StartVehiclesWait.h"

#include "content/MapHud.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "character/PlayerManager.h"
#include "character/Player.h"
#include "character/DontGoThroughThings.h"
#include "city/TrafficDriver.h"
#include "framework/PoolManager.h"
#include "missions/GameEventManager.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "tests/content/GameSceneFixture.h"
#include "ui/DangerIndicator.h"
#include "ui/MarkForMiniMap.h"
#include "ui/MiniMap.h"

namespace {
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// A mark that takes taps, counting them.
class TappedMark : public MarkForMiniMap {
public:
    int taps = 0;
    void MarckOnClick() override { ++taps; }

protected:
    bool Clickable() const override { return true; }
};

class MapHudScenarioTest : public testing_support::GameSceneScenario {
protected:
    void SetUp() override {
        GameSceneScenario::SetUp();
        map = MiniMap::Instance();
        ASSERT_NE(map, nullptr);
        body = &PlayerManager::Instance()->Player->gameObject();
    }
    void Walk(const Vector3& to) {
        body->transform().SetPosition(to);
        if (auto* guard = body->GetComponent<DontGoThroughThings>()) guard->SetPrevPostion();
        Frames(3);
    }
    static engine::Rect ScreenRect(const engine::RectTransform& rect) {
        auto c = rect.GetWorldCorners();
        return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    }
    MarkForMiniMap* QuestStart() {
        for (MarkForMiniMap* mark : engine::FindObjectsOfType<MarkForMiniMap>(true))
            if (mark->gameObject().Name() == "QuestStartMark" && mark->Icon()) return mark;
        return nullptr;
    }
    MiniMap* map = nullptr;
    GameObject* body = nullptr;
};

// The first quest's start mark stands still in the world: as the player walks 20 m south the
// small map follows him and the mark's icon moves 20 m up the map, drawn where the map puts it.
TEST_F(MapHudScenarioTest, QuestStartIconMovesUpTheSmallMapAsThePlayerWalksSouth) {
    MarkForMiniMap* start = QuestStart();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->Drawing());
    ASSERT_NE(start->Icon(), nullptr);
    ASSERT_TRUE(start->Icon()->ActiveInHierarchy());
    const engine::Rect frame = ScreenRect(*map->Frame);
    const float pixelsPerMetre = frame.height / (2 * map->MiniMapOrthographicSize);
    auto drawnAt = [&] {
        const Vector3 p = start->Icon()->transform().Position();
        return Vector2(p.x, p.y);
    };
    const Vector2 before = drawnAt();
    EXPECT_TRUE(frame.Contains(before)) << "the start, a few metres away, shows inside the small map";
    const Vector3 from = body->transform().Position();
    Walk(from + Vector3(0, 0, -20));
    const Vector2 after = drawnAt();
    EXPECT_NEAR(after.x, before.x, 0.5f);
    EXPECT_NEAR(after.y - before.y, 20 * pixelsPerMetre, 1.0f);
    const Vector2 computed = map->ScreenPoint(start->transform().Position());
    EXPECT_NEAR(after.x, computed.x, 0.5f);
    EXPECT_NEAR(after.y, computed.y, 0.5f);
}

// Started, the quest's start mark goes and the marked-quest mark follows its current target.
TEST_F(MapHudScenarioTest, StartedQuestHidesItsStartMarkAndMarksItsTarget) {
    GameEventManager& hub = GameEventManager::Instance();
    auto first = hub.FindByName("FirstJob");
    ASSERT_NE(first, nullptr);
    MarkForMiniMap* target = hub.MMMark.Get();
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->Drawing()) << "no marked quest yet";
    hub.StartQwest(first);
    Frames(2);
    ASSERT_NE(QuestStart(), nullptr);
    EXPECT_FALSE(QuestStart()->gameObject().ActiveSelf());
    ASSERT_NE(first->GetQwestTarget(), nullptr);
    EXPECT_TRUE(target->Drawing());
    EXPECT_LT((target->transform().Position() - first->GetQwestTarget()->Position()).Magnitude(), 0.01f);
}

// A mark beyond the small map's visible circle (107 m) shows as an arrow on the circle pointing
// at it; nearer, its icon. Without the full-map arrow the arrow only shows inside its own range.
TEST_F(MapHudScenarioTest, RimArrowBeyondTheVisibleCircle) {
    struct Case {
        float east;
        bool fullMapArrow;
        float ownRange;
        bool arrow;
    };
    const Case cases[] = {{106, true, 0, false}, {108, true, 0, true}, {300, true, 0, true}, {150, false, 200, true}, {250, false, 200, false}};
    const Vector3 here = body->transform().Position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.east);
        GameObject* object = GameObject::Create("Marked");
        object->transform().SetPosition(here + Vector3(c.east, 0, 0));
        auto* mark = object->AddComponent<MarkForMiniMap>();
        mark->IconImage = "MapMark", mark->ArrowImage = "MapArrow";
        mark->FullMapArrow = c.fullMapArrow, mark->NotFullMapVisibleRange = c.ownRange;
        Frames(2);
        ASSERT_NE(mark->Icon(), nullptr);
        EXPECT_FLOAT_EQ(mark->VisibleRange(), 107);
        const bool arrowShown = mark->Arrow() && mark->Arrow()->ActiveSelf();
        EXPECT_EQ(arrowShown, c.arrow);
        EXPECT_EQ(mark->Icon()->ActiveSelf(), !c.arrow);
        if (arrowShown) {
            const Vector3 at = mark->Arrow()->transform().LocalPosition();
            EXPECT_NEAR(at.x, here.x + 107, 0.01f);
            EXPECT_NEAR(at.y, here.z, 0.01f);
            EXPECT_NEAR(mark->Arrow()->transform().LocalEulerAngles().z, 270, 0.5f) << "turned to the east";
        }
        engine::DestroyImmediate(object);
    }
}

// In full screen no arrow is drawn and icons grow with the zoom: 20 + 550 / 8 at the opening size.
TEST_F(MapHudScenarioTest, FullScreenDrawsNoArrowsAndGrowsIcons) {
    GameObject* object = GameObject::Create("Marked");
    object->transform().SetPosition(body->transform().Position() + Vector3(300, 0, 0));
    auto* mark = object->AddComponent<MarkForMiniMap>();
    mark->IconImage = "MapMark", mark->ArrowImage = "MapArrow";
    Frames(2);
    ASSERT_TRUE(mark->Arrow() && mark->Arrow()->ActiveSelf());
    map->ChangeMapSize(true);
    Frames(2);
    EXPECT_FALSE(mark->Arrow()->ActiveSelf());
    EXPECT_TRUE(mark->Icon()->ActiveSelf());
    EXPECT_NEAR(mark->Icon()->transform().LocalScale().x, 88.75f, 0.001f);
    // Hidden keeps its objects; shown again it has its colour back at full alpha.
    mark->HideIcon();
    EXPECT_FLOAT_EQ(mark->Icon()->GetComponent<engine::Image>()->GetColor().a, 0);
    mark->ShowIcon();
    EXPECT_FLOAT_EQ(mark->Icon()->GetComponent<engine::Image>()->GetColor().a, 1);
    map->ChangeMapSize(false);
    Frames(2);
    EXPECT_NEAR(mark->Icon()->transform().LocalScale().x, 20, 0.001f);
}

// Zoom stays within 250 .. half the mapped width + 1000; at the widest the view cannot scroll;
// a scroll towards the edge stops there and zooming out pulls the view back to the middle.
TEST_F(MapHudScenarioTest, FullMapZoomAndScrollLimits) {
    map->ChangeMapSize(true);
    const float limit = map->WorldSize.x * 0.5f + 1000;
    auto zoom = [&](float value) {
        engine::VirtualInput::SetAxis(MiniMap::ZoomAxis, value);
        Frames(1);
        engine::VirtualInput::SetAxis(MiniMap::ZoomAxis, 0);
    };
    zoom(-1000);
    EXPECT_FLOAT_EQ(map->OrthographicSize(), 250);
    zoom(10000);
    EXPECT_FLOAT_EQ(map->OrthographicSize(), limit);
    const Vector3 centre = map->ViewCentre();
    engine::VirtualInput::SetAxis(MiniMap::HorizontalAxis, -0.1f);
    Frames(1);
    EXPECT_LT((map->ViewCentre() - centre).Magnitude(), 0.01f) << "no scroll at the widest";

    zoom(-10000);
    const Vector3 middle(map->WorldCentre.x, 0, map->WorldCentre.y);
    for (int i = 0; i < 200; ++i) {
        engine::VirtualInput::SetAxis(MiniMap::HorizontalAxis, -0.2f);  // drag left: the view goes east
        Frames(1);
    }
    const float reach = (map->ViewCentre() - middle).Magnitude();
    EXPECT_LE(reach, limit - 250 + 0.01f);
    EXPECT_GT(reach, limit - 250 - 2 * 0.2f * 2 * 250) << "it went as far as it may";
    zoom(100);
    EXPECT_LT((map->ViewCentre() - middle).Magnitude(), reach - 99) << "zooming out at the edge pulls it in";
}

// Two fingers closing on the full map zoom it out, spreading zoom it in; one finger does not.
TEST_F(MapHudScenarioTest, PinchZoomsTheFullMap) {
    map->ChangeMapSize(true);
    Frames(1);
    auto* pinch = map->FullFrame->gameObject().GetComponent<ZoomPinch>();
    ASSERT_NE(pinch, nullptr);
    engine::PointerEventData data;
    pinch->OnPointerDown(data);
    auto fingers = [&](float apart, engine::TouchPhase phase) {
        engine::Input::InjectTouch(1, phase, {960 - apart / 2, 540});
        engine::Input::InjectTouch(2, phase, {960 + apart / 2, 540});
        Frames(1);
    };
    fingers(600, engine::TouchPhase::Began);
    const float opened = map->OrthographicSize();
    fingers(560, engine::TouchPhase::Moved);
    fingers(520, engine::TouchPhase::Moved);
    EXPECT_GT(map->OrthographicSize(), opened) << "closing fingers zoom out";
    const float out = map->OrthographicSize();
    fingers(600, engine::TouchPhase::Moved);
    EXPECT_LT(map->OrthographicSize(), out) << "spreading fingers zoom in";
    fingers(600, engine::TouchPhase::Ended);
    pinch->OnPointerUp(data);
    Frames(2);
    const float still = map->OrthographicSize();
    Frames(2);
    EXPECT_FLOAT_EQ(map->OrthographicSize(), still) << "the axis is back at 0 after the pinch";
}

// A tap sets the waypoint on the nearest road or sidewalk point; a second tap within 64 m of it
// removes it; taps where waypoints are not allowed do nothing.
TEST_F(MapHudScenarioTest, WaypointSnapsToTheRoadsAndASecondTapRemovesIt) {
    map->ChangeMapSize(true);
    Frames(1);
    GameObject* waypoint = map->UserMark.Get();
    ASSERT_NE(waypoint, nullptr);
    ASSERT_FALSE(waypoint->ActiveSelf());
    const Vector3 offset(100, 0, 60);
    map->LocateUserMark(offset);
    ASSERT_TRUE(waypoint->ActiveSelf());
    const Vector3 at = waypoint->transform().Position();
    const Vector3 tapped = map->ViewCentre() + offset;
    EXPECT_LT((at - tapped).Magnitude(), 40) << "the nearest road point";
    EXPECT_GT((at - tapped).Magnitude(), 0.01f) << "snapped, not where the finger was";
    map->LocateUserMark(at - map->ViewCentre() + Vector3(8, 0, 8));
    EXPECT_FALSE(waypoint->ActiveSelf()) << "a tap beside it";
    map->LocateUserMark(offset);
    EXPECT_TRUE(waypoint->ActiveSelf());
    map->LocateUserMark(offset + Vector3(200, 0, 0));
    EXPECT_TRUE(waypoint->ActiveSelf()) << "a tap far from it moves it";
    EXPECT_GT((waypoint->transform().Position() - at).Magnitude(), 150);
    map->userMarkAllowed = [] { return false; };
    map->LocateUserMark(offset + Vector3(200, 0, 0));
    EXPECT_TRUE(waypoint->ActiveSelf());
}

// A release on the full map reaches the clickable mark under it, after a drag too; a plain mark
// takes no taps.
TEST_F(MapHudScenarioTest, AReleaseOverAClickableMarkReachesIt) {
    GameObject* object = GameObject::Create("Clickable");
    object->transform().SetPosition(body->transform().Position() + Vector3(150, 0, 80));
    auto* mark = object->AddComponent<TappedMark>();
    mark->IconImage = "MapMark";
    map->ChangeMapSize(true);
    Frames(2);
    auto* pad = map->FullFrame->gameObject().GetComponent<TouchPadForUserMark>();
    engine::PointerEventData data;
    data.position = map->ScreenPoint(object->transform().Position());
    pad->OnPointerDown(data);
    pad->OnPointerUp(data);
    EXPECT_EQ(mark->taps, 1);
    pad->OnPointerDown(data);
    pad->OnDrag(data);
    pad->OnPointerUp(data);
    EXPECT_EQ(mark->taps, 2) << "a drag's release counts as a tap on the mark";
    data.position = map->ScreenPoint(object->transform().Position() + Vector3(200, 0, 0));
    pad->OnPointerDown(data);
    pad->OnPointerUp(data);
    EXPECT_EQ(mark->taps, 2) << "a release elsewhere does not";
}

// A tap on the small map opens it full screen over the HUD; the close button closes it.
TEST_F(MapHudScenarioTest, TapOnTheSmallMapOpensItAndCloseClosesIt) {
    engine::EventSystem& events = engine::EventSystem::Current();
    const engine::Rect small = ScreenRect(*map->Frame);
    auto top = [&](const Vector2& at) {
        auto hits = events.RaycastAll(at);
        return hits.empty() || !hits.front().gameObject ? std::string() : hits.front().gameObject->Name();
    };
    EXPECT_EQ(top(small.Center()), content::kMiniMap);
    engine::PointerEventData data;
    data.position = small.Center();
    auto* pad = map->Frame->gameObject().GetComponent<TouchPadForUserMark>();
    pad->OnPointerDown(data);
    pad->OnPointerUp(data);
    Frames(1);
    EXPECT_TRUE(map->IsFullScreen);
    const engine::Rect full = ScreenRect(*map->FullFrame);
    EXPECT_FLOAT_EQ(full.width, static_cast<float>(engine::Screen::Width()));
    EXPECT_FLOAT_EQ(full.height, static_cast<float>(engine::Screen::Height()));
    EXPECT_EQ(top(small.Center()), content::kFullMap) << "over the HUD";
    GameObject* close = GameObject::Find(content::kMapCloseButton);
    ASSERT_NE(close, nullptr);
    const engine::Rect button = ScreenRect(*close->GetComponent<engine::RectTransform>());
    EXPECT_TRUE(full.Contains(button.Min()) && full.Contains(button.Max()));
    close->GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_FALSE(map->IsFullScreen);
    EXPECT_FALSE(map->FullFrame->gameObject().ActiveSelf());
}

// Seated in a car the small map follows the car; out of it, the player again.
TEST_F(MapHudScenarioTest, TheMapFollowsTheDrivenVehicle) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    DrivableCar* inUse[64] = {};
    const int n = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
    DrivableCar* car = nullptr;
    for (int i = 0; i < n && !car; ++i)
        if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true)) car = inUse[i];
    ASSERT_NE(car, nullptr);
    car->transform().SetPosition(body->transform().Position() + Vector3(3, 0, 0));
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    interactions->InstantEnterVehicle(car, false);
    Frames(2);
    EXPECT_EQ(map->Target.Get(), &car->transform());
    EXPECT_NEAR(map->ViewCentre().x, car->transform().Position().x, 0.01f);
    interactions->InstantExitVehicle(false);
    Frames(2);
    EXPECT_EQ(map->Target.Get(), &body->transform());
}

}  // namespace
