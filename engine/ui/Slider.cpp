/*
 * Converts between a value in a range, its 0..1 position and the anchors of the fill and the
 * handle. A press or drag is measured along the track, turned into a normalized value and passed
 * through SetNormalizedValue to Set, which clamps, stores, updates the visuals and then notifies.
 * Listeners run last, so they see the finished state. Numbers that are not finite are logged and
 * refused before they can reach the value or its limits.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

bool Finite(float v, const Slider& s, const char* what) {
    if (std::isfinite(v)) return true;
    Log::Error("Slider '" + s.Name() + "': " + what + " is not a number; ignored");
    return false;
}

}  // namespace

float Slider::Clamped(float value) const {
    float v = Mathf::Clamp(value, min_, max_);
    return wholeNumbers_ ? Mathf::Round(v) : v;
}

void Slider::Set(float value, bool notify) {
    if (!Finite(value, *this, "value")) return;
    float v = Clamped(value);
    // Compared after clamping, so asking for 5 in the range 0..1 while already at 1 does nothing
    // and calls no listener.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetMinValue(float value) {
    if (!Finite(value, *this, "minimum") || value == min_) return;
    min_ = value;
    UpdateVisuals();
    Set(value_, true);  // last: a listener may destroy the slider
}

void Slider::SetMaxValue(float value) {
    if (!Finite(value, *this, "maximum") || value == max_) return;
    max_ = value;
    // Set returns early if the value survives the new range, yet its position moves: at 0.5,
    // raising the maximum from 1 to 2 takes the normalized value from 0.5 to 0.25.
    UpdateVisuals();
    Set(value_, true);  // last: a listener may destroy the slider
}

void Slider::SetWholeNumbers(bool value) {
    if (value == wholeNumbers_) return;
    wholeNumbers_ = value;
    UpdateVisuals();
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    if (Mathf::Approximately(min_, max_)) return 0;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float value) {
    if (!Finite(value, *this, "normalized value")) return;
    SetValue(Mathf::Lerp(min_, max_, value));
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_.Reset(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_.Reset(rect);
    UpdateVisuals();
}

int Slider::AxisIndex() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

void Slider::UpdateVisuals() {
    int axis = AxisIndex();
    float n = NormalizedValue();
    if (RectTransform* fill = fillRect_.Get()) {
        Image* image = fill->gameObject().GetComponent<Image>();
        if (image && image->GetType() == Image::Type::Filled) {
            image->SetFillAmount(n);
        } else {
            // Across the axis the fill covers its whole parent. Along it, a position of 0.25 gives
            // the anchors 0..0.25, or 0.75..1 when reversed.
            Vector2 min = Vector2::Zero(), max = Vector2::One();
            if (Reversed()) min[axis] = 1 - n;
            else max[axis] = n;
            fill->SetAnchors(min, max);
        }
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 min = Vector2::Zero(), max = Vector2::One();
        // Both anchors meet at one point of the axis: 0.25, or 0.75 when reversed.
        min[axis] = max[axis] = Reversed() ? 1 - n : n;
        handle->SetAnchors(min, max);
    }
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
    return IsActiveAndEnabled() && IsInteractable() && eventData.button == PointerButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The track is the handle's parent, else the fill's, else the slider itself.
    const RectTransform* track = nullptr;
    // A part whose parent has no RectTransform leaves the track null, and the next part is tried.
    for (RectTransform* part : {handleRect_.Get(), fillRect_.Get()}) {
        const Transform* parent = part ? part->transform().Parent() : nullptr;
        if (parent && (track = parent->gameObject().GetComponent<RectTransform>())) break;
    }
    if (!track) track = gameObject().GetComponent<RectTransform>();
    if (!track) return;
    int axis = AxisIndex();
    Rect r = track->GetRect();
    // A track without length cannot be divided into a position.
    if (r.Size()[axis] <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position, local)) return;
    // On a track 200 long, a point 50 from the rectangle's minimum edge gives 0.25, or 0.75 when
    // reversed; points beyond the ends stop at 0 or 1.
    float t = Mathf::Clamp01((local - r.Position())[axis] / r.Size()[axis]);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    // Moves the value to the pressed point without waiting for a drag. It comes last because a
    // listener may destroy the slider.
    UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& eventData) {
    if (MayDrag(eventData)) UpdateDrag(eventData);
}

}  // namespace engine
