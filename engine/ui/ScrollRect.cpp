/*
 * Moves a content rectangle under a view by dragging, wheel and inertia, and brings it back when
 * it leaves an edge uncovered. Positions are compared in the view's local space. UpdateBounds
 * refreshes the two stored rectangles, and CalculateOffset reads them as they are, so callers must
 * update first. A drag places the content relative to where it began; LateUpdate measures its
 * velocity meanwhile, spends it after release, and finally tells listeners about a change.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

// How far content dragged `overStretch` past an edge is shown: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result nears viewSize but never reaches it. With a view of 100, a stretch of 100 shows
    // as (1 - 1 / 1.55) * 100, about 35.5.
    return (1 - 1 / (Mathf::Abs(overStretch) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretch);
}

}  // namespace

RectTransform& ScrollRect::ViewRect() const {
    // Without a viewport the object's own rectangle serves, and a RectTransform is added if it has
    // none, even from this const method.
    if (RectTransform* v = viewport_.Get()) return *v;
    return RectTransform::Require(gameObject());
}

void ScrollRect::UpdateBounds() const {
    RectTransform& view = ViewRect();
    viewBounds_ = view.GetRect();
    RectTransform* content = content_.Get();
    if (!content) {
        contentBounds_ = Rect{};
        return;
    }
    auto corners = content->GetWorldCorners();
    // The content may be scaled or rotated against the view, so its bounds are the box around its
    // four corners in view space.
    Vector2 min = Vector2::PositiveInfinity(), max = Vector2::NegativeInfinity();
    for (const Vector3& c : corners) {
        Vector2 p = view.transform().InverseTransformPoint(c);
        min = Vector2::Min(min, p);
        max = Vector2::Max(max, p);
    }
    Vector2 size = max - min;
    Vector2 centre = (min + max) * 0.5f;
    Vector2 pivot = content->Pivot();
    Vector2 excess = viewBounds_.Size() - size;
    // Content smaller than the view is padded to the view's size, so it counts as fitting exactly;
    // its pivot decides which side grows. Content spanning 0 to 60 with pivot 1 in a view of 100
    // becomes -40 to 60.
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] > 0) {
            centre[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = viewBounds_.Size()[axis];
        }
    }
    contentBounds_ = Rect(centre - size * 0.5f, size);
}

Rect ScrollRect::ViewBounds() const {
    UpdateBounds();
    return viewBounds_;
}

Rect ScrollRect::ContentBounds() const {
    UpdateBounds();
    return contentBounds_;
}

// The correction that keeps the view covered once the content has moved by delta. With the view at
// 0 to 100 and content at -50 to 150, a delta of 70 leaves a gap of 20 and returns -20.
// Unrestricted movement and axes that do not scroll get no correction.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (movement_ == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds_.Min() + delta, max = contentBounds_.Max() + delta;
    if (horizontal_) {
        if (min.x > viewBounds_.XMin()) offset.x = viewBounds_.XMin() - min.x;
        else if (max.x < viewBounds_.XMax()) offset.x = viewBounds_.XMax() - max.x;
    }
    if (vertical_) {
        if (max.y < viewBounds_.YMax()) offset.y = viewBounds_.YMax() - max.y;
        else if (min.y > viewBounds_.YMin()) offset.y = viewBounds_.YMin() - min.y;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = content_.Get();
    if (!content) return;
    Vector2 current = content->AnchoredPosition();
    // An axis that does not scroll keeps its present position, whatever the caller computed.
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    if (!position.Equals(current)) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    UpdateBounds();
    float content = contentBounds_.Size()[axis], view = viewBounds_.Size()[axis];
    float contentMin = contentBounds_.Min()[axis], viewMin = viewBounds_.Min()[axis];
    // With nothing to scroll the division below would be by zero or close to it, so the answer is
    // one end or the other.
    if (content <= view || Mathf::Approximately(content, view)) return viewMin > contentMin ? 1.0f : 0.0f;
    // 0 shows the left or bottom end, 1 the right or top. A view at 0 to 100 over content at -50
    // to 150 gives 50 / 100 = 0.5.
    return (viewMin - contentMin) / (content - view);
}

void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
    RectTransform* content = content_.Get();
    // Values outside 0 to 1 are accepted and place the content past its edge. The position is
    // written directly, so this also works on an axis the user cannot scroll.
    if (!content || !std::isfinite(value)) return;
    UpdateBounds();
    float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
    // The inverse of NormalizedOnAxis: with 100 hidden and the view starting at 0, a value of 0.25
    // wants the content to start at -25.
    float wantedMin = viewBounds_.Min()[axis] - value * hidden;
    Vector2 position = content->AnchoredPosition();
    float target = position[axis] + wantedMin - contentBounds_.Min()[axis];
    if (Mathf::Abs(position[axis] - target) > 0.01f) {
        position[axis] = target;
        content->SetAnchoredPosition(position);
        // Left alone, a glide in progress would carry the content away from the place just set.
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::SetNormalizedPosition(const Vector2& v) {
    SetNormalizedOnAxis(v.x, 0);
    SetNormalizedOnAxis(v.y, 1);
}

bool ScrollRect::LocalCursor(const PointerEventData& eventData, Vector2& local) const {
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), eventData.position, local);
}

void ScrollRect::OnDisable() {
    // Ends the gesture, so that a view enabled again does not follow a pointer from a stale
    // starting point.
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vector2::Zero();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    // A press alone stops a gliding list, before any drag has begun.
    if (eventData.button == PointerButton::Left) velocity_ = Vector2::Zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !content_) return;
    UpdateBounds();
    // Without a usable starting point the drag does not begin, and OnDrag ignores the moves that
    // follow.
    if (!LocalCursor(eventData, pointerStart_)) return;
    contentStart_ = content_->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !content_) return;
    Vector2 local;
    if (!LocalCursor(eventData, local)) return;
    UpdateBounds();
    // Measured from the start of the drag rather than added up per event, so the limits applied
    // below do not build up and the content meets the pointer again on the way back.
    Vector2 position = contentStart_ + (local - pointerStart_);
    Vector2 offset = CalculateOffset(position - content_->AnchoredPosition());
    position += offset;
    // The offset has put the content back on the edge; elastic movement then lets part of the
    // overshoot show. Dragged 100 past the edge of a view of 100, the offset is -100 and the
    // content ends about 35.5 past it.
    if (movement_ == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    // The velocity is left as it is for LateUpdate to glide on.
    if (eventData.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActiveAndEnabled() || !content_) return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1;  // wheel down is positive; content moving up is positive here
    // With one scrolling axis, the stronger wheel direction drives it: x 3 and y 1 on a vertical
    // list scroll by 3.
    if (vertical_ && !horizontal_) {
        if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    if (eventData.IsScrolling()) scrolling_ = true;
    Vector2 position = content_->AnchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may overshoot here; LateUpdate pulls it back.
    if (movement_ == MovementType::Clamped) position += CalculateOffset(position - content_->AnchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.Get();
    if (!content) return;
    UpdateBounds();
    // Unscaled time keeps the list moving while game time is slowed or paused.
    float dt = Time::UnscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::Zero());
    if (!dragging_ && dt > 0 && (!offset.Equals(Vector2::Zero()) || !velocity_.Equals(Vector2::Zero()))) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // Past an edge the spring takes over from inertia on that axis, starting from the
            // current velocity. Wheel input in this frame triples the smoothing time, so the pull
            // is gentler.
            if (movement_ == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                float smooth = scrolling_ ? elasticity_ * 3 : elasticity_;
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, smooth,
                                                   Mathf::Infinity, dt);
                if (Mathf::Abs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia_) {
                // Raising the rate to dt makes the slowing independent of the frame rate: at a
                // rate of 0.25, half a second halves the speed in one frame or in many.
                velocity_[axis] *= std::pow(decelerationRate_, dt);
                if (Mathf::Abs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        // Inertia may have carried the content past an edge, so the clamped position is checked
        // once more.
        if (movement_ == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_ && dt > 0 && hasPrev_) {
        Vector2 fresh = (content->AnchoredPosition() - prevPosition_) / dt;
        // Blends the measured speed in gradually, so a single jerky frame does not decide the
        // glide; at dt 0.02 the new value counts for a fifth.
        velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10);
    }
    UpdateBounds();
    Vector2 now = content->AnchoredPosition();
    // Wheel input counts for one LateUpdate only.
    scrolling_ = false;
    if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ || !now.Equals(prevPosition_)) {
        // The first run only records a starting state and notifies nobody. The state is stored
        // before the call, so content moved by a listener is seen as a new change next time.
        bool notify = hasPrev_;
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        prevPosition_ = now;
        hasPrev_ = true;
        if (notify) onValueChanged_.Invoke(NormalizedPosition());  // last: a listener may destroy the view
    }
}

}  // namespace engine
