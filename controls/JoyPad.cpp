/*
 * Turns a held pointer into up to two virtual axes, as a stick with a thumb and a trailing base,
 * as a pad that reads pointer movement, or as both. OnEnable registers the axes, OnPointerDown
 * starts a drag, and each Update while dragging moves the images and writes the axes. Release, a
 * focus change and disabling all end the drag through ResetJoyPad, which zeroes the axes and puts
 * the images back.
 */
#include "controls/JoyPad.h"

#include <algorithm>
#include <cmath>

#include "controls/TouchPad.h"
#include "controls/WidgetAxes.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"

// Called from both Start and OnPointerDown, so the rest positions are stored before the first
// press moves the images, whichever comes first.
void JoyPad::EnsureStarted() {
    if (started_) return;
    started_ = true;
    if (Thumb) thumbStart_ = Thumb->AnchoredPosition();
    if (Base) baseStart_ = Base->AnchoredPosition();
    // A zero onDownPosition counts as not set and takes the thumb's resting place. The Absolute
    // style keeps this point, since OnPointerDown does not replace it.
    if (onDownPosition.Equals(engine::Vector3::Zero()) && Thumb) {
        const engine::Vector3 at = Thumb->transform().Position();
        onDownPosition = previousTouchPos = engine::Vector3(at.x, at.y, 0);
    }
}

void JoyPad::Start() { EnsureStarted(); }

void JoyPad::OnEnable() {
    useX = AxesToUse == AxisOption::Both || AxesToUse == AxisOption::OnlyHorizontal;
    useY = AxesToUse == AxisOption::Both || AxesToUse == AxisOption::OnlyVertical;
    if (useX) horizontalVirtualAxis = controls::RegisterAxis(HorizontalAxisName);
    if (useY) verticalVirtualAxis = controls::RegisterAxis(VerticalAxisName);
    maxScreenSide = static_cast<float>(std::max(engine::Screen::Width(), engine::Screen::Height()));
}

void JoyPad::OnDisable() {
    // Must come before the removal below, because it writes zero through the axes.
    ResetJoyPad();
    controls::RemoveAxis(horizontalVirtualAxis);
    controls::RemoveAxis(verticalVirtualAxis);
}

void JoyPad::OnApplicationFocus(bool) { ResetJoyPad(); }

void JoyPad::UpdateVirtualAxes(const engine::Vector2& value) {
    if (useX) controls::WriteAxis(horizontalVirtualAxis, value.x);
    if (useY) controls::WriteAxis(verticalVirtualAxis, value.y);
}

void JoyPad::ResetJoypadPosition() {
    if (!started_) return;  // nothing has moved yet
    if (Thumb) Thumb->SetAnchoredPosition(thumbStart_);
    if (Base) Base->SetAnchoredPosition(baseStart_);
}

void JoyPad::ResetJoyPad() {
    ResetJoypadPosition();
    dragging = false;
    UpdateVirtualAxes(engine::Vector2::Zero());
}

// Cuts a dead zone of minLimit * maxVal and stretches the rest back to the full range. With maxVal
// 100 and minLimit 0.2, 15 gives 0, 60 gives (60 - 20) / 0.8 = 50, and 100 or more gives 100.
float JoyPad::ClampTwoSided(float subject, float maxVal, float minLimit) {
    const float sign = subject < 0 ? -1.0f : 1.0f;
    return sign * engine::Mathf::Clamp(std::fabs(subject) - minLimit * maxVal, 0.0f, (1.0f - minLimit) * maxVal) /
           (1.0f - minLimit);
}

engine::Vector2 JoyPad::GetJoyValue(const engine::Vector2& localThumbPos) const {
    const float range = static_cast<float>(MovementRange);
    const float limit = JoySensitivityLimit;
    // A limit of 1 or a range of 0 would divide by zero, so such settings read as a centred stick.
    if (limit >= 1 || limit < 0 || range < 1) return engine::Vector2::Zero();
    return engine::Vector2(ClampTwoSided(localThumbPos.x, range, limit) / range,
                           ClampTwoSided(localThumbPos.y, range, limit) / range);
}

void JoyPad::OnPointerDown(engine::PointerEventData& eventData) {
    EnsureStarted();
    dragging = true;
    pointerData = eventData.pointerId;
    lastKnown_ = eventData.position;
    for (engine::RectTransform* image : {Thumb.Get(), Base.Get()}) {
        if (!image) continue;
        // Only x and y follow the pointer; each image keeps its own depth.
        const float z = image->transform().Position().z;
        image->transform().SetPosition(engine::Vector3(eventData.position.x, eventData.position.y, z));
    }
    // Both reference points restart at the press, so the distance from the previous touch does not
    // count as movement.
    if (PadControlStyle != ControlStyle::Absolute) onDownPosition = previousTouchPos = engine::Vector3(eventData.position);
}

void JoyPad::OnPointerUp(engine::PointerEventData&) { ResetJoyPad(); }

void JoyPad::Update() {
    if (!dragging || !(UseJoy || UsePad)) return;
    const engine::Vector2 p = controls::CurrentPointerPosition(pointerData, lastKnown_);
    lastKnown_ = p;
    engine::Vector2 d;
    if (Thumb && Base) {
        engine::Transform& thumb = Thumb->transform();
        engine::Transform& base = Base->transform();
        engine::Vector3 thumbPos = thumb.Position();
        if (useX) thumbPos.x = p.x;
        if (useY) thumbPos.y = p.y;
        thumb.SetPosition(thumbPos);
        engine::Vector3 basePos = base.Position();
        // Measured before the base moves, so it can exceed the range; GetJoyValue clamps each
        // component. With range 100 and the thumb 150 to the right, the base is pulled to 100
        // behind it and x reads 1.
        d = controls::WorldToLocalDelta(thumb, thumbPos - basePos);
        const float range = static_cast<float>(MovementRange);
        // The base trails the thumb so the stick part never leaves its range...
        if (d.Magnitude() > range) {
            const engine::Vector3 back = controls::LocalToWorldDelta(thumb, d.Normalized() * range);
            basePos.x = thumbPos.x - back.x;
            basePos.y = thumbPos.y - back.y;
        }
        // ...and stays a range away from the screen edges.
        const engine::Vector3 margin = controls::LocalToWorldDelta(base, engine::Vector2(range, range));
        const float w = static_cast<float>(engine::Screen::Width());
        const float h = static_cast<float>(engine::Screen::Height());
        // Skipped when the screen is narrower than two margins, as the lower bound would then pass
        // the upper: width 300 with margin 200 would clamp between 200 and 100.
        if (w - margin.x >= margin.x) basePos.x = engine::Mathf::Clamp(basePos.x, margin.x, w - margin.x);
        if (h - margin.y >= margin.y) basePos.y = engine::Mathf::Clamp(basePos.y, margin.y, h - margin.y);
        base.SetPosition(basePos);
    }
    engine::Vector2 delta;
    if (UsePad) {
        delta = controls::PadDelta(PadControlStyle, p, previousTouchPos, onDownPosition, maxScreenSide);
        previousTouchPos = engine::Vector3(p);
        // A pointer held still gives no pad movement, so the stick's offset takes over and holding
        // the thumb off centre keeps the axes turned.
        if (UseJoy && delta.x == 0 && delta.y == 0) delta = GetJoyValue(d) * JoySensitivity;
    } else {
        delta = GetJoyValue(d) * JoySensitivity;
    }
    // Keeps the value before Multipler is applied; only the axes get the scaled one.
    pointerDelta = engine::Vector3(delta);
    UpdateVirtualAxes(delta * Multipler);
}
