/*
 * Turns a view, made of centre_ and size_, into the scale and position of the map object, and
 * turns taps back into world positions. Each LateUpdate takes the view from the target or, in full
 * screen, from the virtual axes, and then ApplyView writes it to WorldSpace. TouchPadForUserMark
 * and ZoomPinch feed those axes and never move the map themselves. Screen conversions read the
 * transform ApplyView last wrote, so a change to centre_ or size_ must be followed by ApplyView
 * before they are used.
 */
#include "ui/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "ui/MarkForMiniMap.h"

namespace Game::MiniMap2 {
using engine::Vector2;
using engine::Vector3;

namespace {
// A second tap this near the waypoint removes it.
constexpr float kUserMarkRemoveDistance = 64;

float Yaw(const engine::Transform& t) { return t.EulerAngles().y; }

void SetShown(engine::GameObject* o, bool on) {
    if (o && o->ActiveSelf() != on) o->SetActive(on);
}
}  // namespace

void MiniMap::Awake() {
    RegisterInstance();
    // The starting target is remembered before SetTarget can replace it, so ResetTarget has
    // something to return to.
    if (!firstTarget) firstTarget = Target;
    size_ = MiniMapOrthographicSize;
    SetShown(PlayerMark.Get(), false);
    if (engine::RectTransform* full = FullFrame.Get()) SetShown(&full->gameObject(), false);
    if (engine::Transform* target = Target.Get()) centre_ = Vector3(target->Position().x, 0, target->Position().z);
    ApplyView();
}

void MiniMap::ChangeMapSize(bool fullScreen) {
    // Set before anything else because CurrentFrame, and through it UnitsPerMetre, picks the frame
    // by this flag.
    IsFullScreen = fullScreen;
    size_ = fullScreen ? FullMapOrthographicSize : MiniMapOrthographicSize;
    if (engine::RectTransform* full = FullFrame.Get()) SetShown(&full->gameObject(), fullScreen);
    // The map moves into the frame in use, keeping its place in the middle of it.
    if (engine::RectTransform* map = WorldSpace.Get())
        if (engine::RectTransform* frame = CurrentFrame()) {
            map->transform().SetParent(&frame->transform(), false);
            map->transform().SetAsFirstSibling();  // under the frame's icons and buttons
        }
    if (engine::GameObject* player = PlayerMark.Get()) {
        if (fullScreen)
            if (engine::Transform* target = Target.Get()) {
                // The mark is placed and turned once, on opening, before it is shown; LateUpdate
                // does not move it afterwards.
                player->transform().SetPosition(target->Position());
                if (auto* mark = player->GetComponent<MarkForMiniMap>()) mark->RotateIcon(target->EulerAngles());
            }
        SetShown(player, fullScreen);
    }
    // Closing drops the user's scrolling and centres on the target again. Opening keeps centre_,
    // so the full map starts where the small one was.
    if (!fullScreen)
        if (engine::Transform* target = Target.Get()) centre_ = Vector3(target->Position().x, 0, target->Position().z);
    ApplyView();
}

void MiniMap::LateUpdate() {
    // Read before the target check, so the key still works when there is no target to follow.
    if (engine::VirtualInput::GetButtonDown(MapButton)) ChangeMapSize(!IsFullScreen);
    engine::Transform* target = Target.Get();
    if (!target) return;
    if (IsFullScreen) {
        FullScreenControl();
    } else {
        centre_ = Vector3(target->Position().x, 0, target->Position().z);
        // Heading and canvas rotation count in opposite directions: a yaw of 90 becomes a z angle
        // of -90.
        if (engine::RectTransform* icon = PlayerIcon.Get()) icon->transform().SetLocalEulerAngles({0, 0, -Yaw(*target)});
        if (engine::RectTransform* area = VisibleAreaImage.Get())
            if (engine::Transform* eye = GameCamera.Get()) area->transform().SetLocalEulerAngles({0, 0, -Yaw(*eye)});
    }
    ApplyView();
}

void MiniMap::FullScreenControl() {
    const float h = engine::VirtualInput::GetAxis(HorizontalAxis);
    const float v = engine::VirtualInput::GetAxis(VerticalAxis);
    // The drag pad writes a frame's movement; it is used once.
    engine::VirtualInput::SetAxisZero(HorizontalAxis);
    engine::VirtualInput::SetAxisZero(VerticalAxis);
    const float z = engine::VirtualInput::GetAxis(ZoomAxis) * ZoomSpeed;
    const float s = size_;
    // Scrolling scales with the size, so a drag covers the same share of the view at any zoom. The
    // minus makes the map follow the finger: at size 550 and ScrollSpeed 2, an axis value of 0.1
    // moves the centre 110 m the other way.
    const Vector3 candidate(centre_.x - h * ScrollSpeed * s, 0, centre_.z - v * ScrollSpeed * s);
    const float limit = WorldSize.x * 0.5f + 1000;
    // The inner max keeps the upper bound from falling below the lower one on a small world, which
    // std::clamp requires.
    const float size = std::clamp(s + z, MinOrthographicSize, std::max(MinOrthographicSize, limit));
    const Vector3 middle(WorldCentre.x, 0, WorldCentre.y);
    // The centre may lie at most limit - size from the middle. With WorldSize.x 1000 the limit is
    // 1500, so size 550 allows 950 m. A step beyond that is refused whole, on both axes.
    if ((candidate - middle).Magnitude() > limit - size) {
        // At the edge the view stays; zooming out pulls it back towards the middle of the map.
        if (z > 0 && size < limit) {
            const Vector3 toMiddle = middle - centre_;
            // The pull equals the growth in size: 950 m out at size 550, a z of 10 gives size 560
            // and a centre 940 m out, exactly the new allowance. The comparison stops it from
            // overshooting the middle.
            centre_ = toMiddle.Magnitude() <= z ? middle : centre_ + toMiddle.Normalized() * z;
        }
    } else {
        centre_ = candidate;
    }
    size_ = size;
}

float MiniMap::UnitsPerMetre() const {
    const engine::RectTransform* frame = CurrentFrame();
    const float height = frame ? frame->GetRect().height : 0;
    // Canvas units per world metre: a frame 480 high at size 120 shows 240 m, which gives 2.
    // Without a usable frame height or size it falls back to 1 and avoids dividing by zero.
    return size_ > 0 && height > 0 ? height / (2 * size_) : 1;
}

void MiniMap::ApplyView() {
    engine::RectTransform* world = WorldSpace.Get();
    if (!world) return;
    const float k = UnitsPerMetre();
    world->transform().SetLocalScale({k, k, 1});
    // The map shifts against the centre, in scaled units: centre (300, 100) at scale 2 gives
    // (-600, -200), which brings that place to the anchor.
    world->SetAnchoredPosition({-centre_.x * k, -centre_.z * k});
}

Vector2 MiniMap::ScreenPoint(const Vector3& world) const {
    const engine::RectTransform* map = WorldSpace.Get();
    if (!map) return {};
    const Vector3 p = map->transform().TransformPoint({world.x, world.z, 0});
    return {p.x, p.y};
}

Vector3 MiniMap::ScreenToOffset(const Vector2& screen) const {
    const engine::RectTransform* map = WorldSpace.Get();
    if (!map) return {};
    const Vector3 local = map->transform().InverseTransformPoint({screen.x, screen.y, 0});
    // Map-local x and y are world x and z, so subtracting the centre leaves the offset that
    // LocateUserMark and MarkOnClick add back.
    return Vector3(local.x - centre_.x, 0, local.y - centre_.z);
}

// The place itself is returned when no lookup is set or the lookup finds nothing.
Vector3 MiniMap::FindClosestTrafficPoint(const Vector3& location) const {
    if (closestRoadPoint)
        if (std::optional<Vector3> point = closestRoadPoint(location)) return *point;
    return location;
}

void MiniMap::LocateUserMark(const Vector3& offset) {
    if (userMarkAllowed && !userMarkAllowed()) return;
    engine::GameObject* mark = UserMark.Get();
    if (!mark) return;
    const Vector3 p = FindClosestTrafficPoint(centre_ + offset);
    const Vector3 shown = mark->transform().Position();
    // The snapped point is compared, not the tap: a tap farther away that snaps to the mark's own
    // road point still removes it.
    const bool near = Vector2(p.x - shown.x, p.z - shown.z).Magnitude() <= kUserMarkRemoveDistance;
    // A hidden mark keeps its old position, so being near counts only while it is shown.
    if (mark->ActiveSelf() && near) {
        mark->SetActive(false);
        return;
    }
    mark->transform().SetPosition(p);
    mark->SetActive(true);
}

void MiniMap::MarkOnClick(const Vector3& offset) {
    const Vector3 at = centre_ + offset;
    for (MarkButton* button : engine::FindObjectsOfType<MarkButton>())
        if (MarkForMiniMap* mark = button->mark.Get(); mark && mark->IconContains(at)) {
            button->OnMarkClick();
            // Stops at the first hit, so overlapping icons get a single click.
            return;
        }
}

void TouchPadForUserMark::OnPointerDown(engine::PointerEventData&) { isDrag = false; }

void TouchPadForUserMark::OnDrag(engine::PointerEventData& eventData) {
    isDrag = true;
    MiniMap* map = miniMap.Get();
    if (!map || !map->IsFullScreen || !map->FullFrame) return;
    // One frame height of drag is one view height (ScrollSpeed 2 x the half height): the map
    // moves with the finger.
    const auto corners = map->FullFrame->GetWorldCorners();
    const float height = std::max(1.0f, corners[1].y - corners[0].y);
    // Added rather than set, so several drag events before the next LateUpdate all count. A 100
    // pixel drag on a frame 1000 high adds 0.1.
    engine::VirtualInput::SetAxis(MiniMap::HorizontalAxis, engine::VirtualInput::GetAxis(MiniMap::HorizontalAxis) + eventData.delta.x / height);
    engine::VirtualInput::SetAxis(MiniMap::VerticalAxis, engine::VirtualInput::GetAxis(MiniMap::VerticalAxis) + eventData.delta.y / height);
}

void TouchPadForUserMark::OnPointerUp(engine::PointerEventData& eventData) {
    MiniMap* map = miniMap.Get();
    if (!map) return;
    if (!map->IsFullScreen) {
        // Only a tap opens the full map; a drag on the small one does nothing.
        if (!isDrag) map->ChangeMapSize(true);
        return;
    }
    const Vector3 offset = map->ScreenToOffset(eventData.position);
    if (!isDrag) map->LocateUserMark(offset);
    map->MarkOnClick(offset);
}

// The key map may have made the axis first (the wheel); then it stays the key map's.
void ZoomPinch::OnEnable() { registered_ = !engine::VirtualInput::AxisExists(AxisName) && engine::VirtualInput::RegisterAxis(AxisName); }

void ZoomPinch::OnDisable() {
    touching = false;
    if (written_) engine::VirtualInput::SetAxisZero(AxisName);
    written_ = false;
    // Only an axis this object registered is removed; one made elsewhere stays for its other
    // users.
    if (registered_) engine::VirtualInput::UnregisterVirtualAxis(AxisName);
    registered_ = false;
}

void ZoomPinch::Update() {
    deltaMagnitudeDiff = 0;
    if (touching && engine::Input::TouchCount() == 2) {
        const engine::Touch a = engine::Input::GetTouch(0), b = engine::Input::GetTouch(1);
        // Last frame's positions are rebuilt from the deltas. Fingers now at x 100 and 300 that
        // moved +10 and -10 were 220 apart and are 200 apart now, giving 20.
        const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Magnitude();
        deltaMagnitudeDiff = before - (a.position - b.position).Magnitude();
    }
    if (deltaMagnitudeDiff != 0 || written_) {
        engine::VirtualInput::SetAxis(AxisName, deltaMagnitudeDiff);
        written_ = deltaMagnitudeDiff != 0;
    }
}

}  // namespace Game::MiniMap2
