/*
 * Turns one followed pointer into values on up to two virtual axes. Pressing stores the pointer's
 * id and starting point, Update then measures the movement frame by frame, and releasing writes
 * zero. The axes exist between OnEnable and OnDisable, and the style chosen in ControlType decides
 * what counts as movement.
 */
#include "controls/TouchPad.h"

#include <algorithm>

#include "controls/WidgetAxes.h"
#include "engine/input/Screen.h"

namespace controls {
engine::Vector2 PadDelta(ControlStyle style, const engine::Vector2& p, const engine::Vector2& previous,
                         const engine::Vector2& onDown, float maxScreenSide) {
    switch (style) {
        // Look keeps the distance as a share of the longer screen side: 96 pixels on a 1920 by
        // 1080 screen give 0.05. The fallback divisor avoids dividing by zero.
        case ControlStyle::Look: return (p - previous) / (maxScreenSide > 0 ? maxScreenSide : 1.0f);
        // Swipe drops the distance and keeps the direction, so a slow and a fast movement give the
        // same output.
        case ControlStyle::Swipe: return (p - previous).Normalized();
        default: return (p - onDown).Normalized();
    }
}
}  // namespace controls

void TouchPad::OnEnable() {
    useX = AxesToUse == AxisOption::Both || AxesToUse == AxisOption::OnlyHorizontal;
    useY = AxesToUse == AxisOption::Both || AxesToUse == AxisOption::OnlyVertical;
    if (useX) horizontalVirtualAxis = controls::RegisterAxis(HorizontalAxisName);
    if (useY) verticalVirtualAxis = controls::RegisterAxis(VerticalAxisName);
    maxScreenSide = static_cast<float>(std::max(engine::Screen::Width(), engine::Screen::Height()));
}

void TouchPad::OnDisable() {
    dragging = false;
    controls::RemoveAxis(horizontalVirtualAxis);
    controls::RemoveAxis(verticalVirtualAxis);
}

void TouchPad::UpdateVirtualAxes(const engine::Vector2& value) {
    if (useX) controls::WriteAxis(horizontalVirtualAxis, value.x);
    if (useY) controls::WriteAxis(verticalVirtualAxis, value.y);
}

void TouchPad::OnPointerDown(engine::PointerEventData& eventData) {
    dragging = true;
    pointerData = eventData.pointerId;
    lastKnown_ = eventData.position;
    // Both points start at the press; otherwise the first Update would measure a jump from where
    // the previous touch ended.
    if (ControlType != ControlStyle::Absolute) onDownPosition = previousTouchPos = engine::Vector3(eventData.position);
}

void TouchPad::Update() {
    if (!dragging) return;
    // If the finger is no longer listed, the last known point comes back, so Look and Swipe see no
    // movement instead of a jump.
    const engine::Vector2 p = controls::CurrentPointerPosition(pointerData, lastKnown_);
    lastKnown_ = p;
    const engine::Vector2 delta = controls::PadDelta(ControlType, p, previousTouchPos, onDownPosition, maxScreenSide);
    pointerDelta = engine::Vector3(delta);
    previousTouchPos = engine::Vector3(p);
    lastInput = engine::Vector3(delta * Sensitivity);
    UpdateVirtualAxes(delta * Sensitivity);
}

void TouchPad::OnPointerUp(engine::PointerEventData&) {
    dragging = false;
    // Update stops writing once dragging is false, so without this zero the axes would keep the
    // last movement.
    UpdateVirtualAxes(engine::Vector2::Zero());
}
