#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace Game::MiniMap2 {

// The map of the city on the HUD. `Frame` is the small map's window in a HUD corner and
// `FullFrame` the full-screen one (each clips what it shows); `WorldSpace`, a child of the frame
// in use, is the map itself: its children stand at the world's (x, z) in metres, and the map view
// (a centre and an orthographic size, half the world height the frame shows) places and scales it. In normal
// play the view follows `Target` (the player, or the vehicle he drives); in full screen the user
// scrolls and zooms it, taps marks and sets or clears a waypoint on the nearest road point.
class MiniMap : public engine::Behaviour,
                public engine::SceneInstance<MiniMap, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    static constexpr const char* MapButton = "Map";  // the key that opens and closes the full map
    static constexpr const char* HorizontalAxis = "Horizontal_Map";
    static constexpr const char* VerticalAxis = "Vertical_Map";
    static constexpr const char* ZoomAxis = "MapZoom";

    engine::Ref<engine::Transform> Target, firstTarget, GameCamera;
    engine::Ref<engine::RectTransform> Frame, FullFrame, WorldSpace, PlayerIcon, VisibleAreaImage;
    engine::Ref<engine::GameObject> UserMark, PlayerMark;
    // The mapped area of the world: its centre (x, z) and size in metres.
    engine::Vector2 WorldCentre, WorldSize{1000, 1000};

    float MiniMapOrthographicSize = 120;
    float FullMapOrthographicSize = 550;
    float ScrollSpeed = 2;
    float ZoomSpeed = 10;
    float MinOrthographicSize = 250;
    float MaxOrthographicSize = 1600;
    bool IsFullScreen = false;
    // Whether taps may set a waypoint (not while the player rides the metro).
    std::function<bool()> userMarkAllowed;
    // The nearest car or sidewalk point to a place, when the traffic has its maps.
    std::function<std::optional<engine::Vector3>(const engine::Vector3&)> closestRoadPoint;

    void ChangeMapSize(bool fullScreen);
    void SetTarget(engine::Transform* newTarget) { Target = newTarget; }
    void ResetTarget() { Target = firstTarget; }
    // A tap at the map view's centre + offset: moves the waypoint there (snapped to the roads),
    // or removes it when the tap is within 64 m of it.
    void LocateUserMark(const engine::Vector3& offset);
    // A tap at the map view's centre + offset reaches the clickable mark under it.
    void MarkOnClick(const engine::Vector3& offset);
    engine::Vector3 FindClosestTrafficPoint(const engine::Vector3& location) const;

    // The map view: its centre (x, 0, z) in the world and its orthographic size.
    engine::Vector3 ViewCentre() const { return centre_; }
    float OrthographicSize() const { return size_; }
    // World metres per canvas unit of the frame at the current size.
    float UnitsPerMetre() const;
    // The screen point (pixels) a world position is drawn at, and the world offset from the
    // view's centre a screen point shows.
    engine::Vector2 ScreenPoint(const engine::Vector3& world) const;
    engine::Vector3 ScreenToOffset(const engine::Vector2& screen) const;

    void Awake() override;
    void OnDestroy() override { UnregisterInstance(); }
    void LateUpdate() override;

private:
    engine::Vector3 centre_;
    float size_ = 120;
    engine::RectTransform* CurrentFrame() const { return IsFullScreen ? FullFrame.Get() : Frame.Get(); }
    void FullScreenControl();
    void ApplyView();
};

// The pointer pad over the map: in normal play a tap opens the full map; in full screen a drag
// scrolls it, a tap sets or clears the waypoint, and any release reaches the mark under it.
class TouchPadForUserMark : public engine::Behaviour,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IDragHandler {
public:
    engine::Ref<MiniMap> miniMap;
    bool isDrag = false;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
};

// Two fingers on the full map zoom it: while exactly two touches move on the pressed area the
// axis AxisName is (their previous distance) - (their distance now), positive as they close (out).
// The axis is registered while enabled; it is written only while pinching, and once back to 0
// after, so the wheel's writes of the same axis stand between pinches.
class ZoomPinch : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    std::string AxisName = MiniMap::ZoomAxis;
    bool touching = false;
    float deltaMagnitudeDiff = 0;

    void OnPointerDown(engine::PointerEventData&) override { touching = true; }
    void OnPointerUp(engine::PointerEventData&) override { touching = false; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool written_ = false;
    bool registered_ = false;
};

}  // namespace Game::MiniMap2

using Game::MiniMap2::MiniMap;
using Game::MiniMap2::ZoomPinch;
using Game::MiniMap2::TouchPadForUserMark;
