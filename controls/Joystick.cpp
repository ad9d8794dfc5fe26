/*
 * Turns the drag of a finger on an on-screen stick into values on up to two named virtual axes. A
 * drag places the thumb in CalcInput, whose offset goes to UpdateVirtualAxes to be scaled by
 * MovementRange, shaped by the response curve and written to the axes. Release, end of drag and
 * focus changes share one reset that recentres the images and writes zero. The axes are registered
 * on enable and removed on disable, and held_ decides whether disabling also zeroes them.
 */
#include "controls/Joystick.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "controls/WidgetAxes.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "framework/GameManager.h"

namespace {
std::string Format3(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}
}  // namespace

void Joystick::Awake() { CacheStart(); }

// Runs its body once, from whichever of Awake and OnEnable comes first. A later run could record a
// dragged thumb as the start place.
void Joystick::CacheStart() {
    if (started_) return;
    started_ = true;
    if (Thumb) thumbStart_ = Thumb->AnchoredPosition();
    if (Base) baseStart_ = Base->AnchoredPosition();
}

void Joystick::OnEnable() {
    CacheStart();
    useX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    useY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    if (useX) horizontalVirtualAxis = controls::RegisterAxis(horizontalAxisName);
    if (useY) verticalVirtualAxis = controls::RegisterAxis(verticalAxisName);
}

void Joystick::OnDisable() {
    // A stick no finger holds has written nothing since it was let go: what the axis holds now is
    // another writer's (a key), and stays for the widget that takes the name over.
    if (held_) {
        // Comes before the RemoveAxis calls below, because it writes zero through the axis
        // handles.
        ResetJoyStick();
        // The finger's input ends with its stick, also where the next panel's stick took the name
        // over (with the value) already.
        for (const auto& [used, name] : {std::pair{useX, &horizontalAxisName}, std::pair{useY, &verticalAxisName}})
            if (used)
                if (auto holder = engine::VirtualInput::FindAxis(*name)) holder->Update(0);
    } else {
        if (Thumb) Thumb->SetAnchoredPosition(thumbStart_);
        if (Base) Base->SetAnchoredPosition(baseStart_);
    }
    controls::RemoveAxis(horizontalVirtualAxis);
    controls::RemoveAxis(verticalVirtualAxis);
}

// Gaining and losing focus both reset, so the argument is ignored.
void Joystick::OnApplicationFocus(bool) { ResetJoyStick(); }

void Joystick::ResetJoyStick() {
    held_ = false;
    if (Thumb) Thumb->SetAnchoredPosition(thumbStart_);
    if (Base) Base->SetAnchoredPosition(baseStart_);
    UpdateVirtualAxes(engine::Vector2::Zero());
}

// The curve sees only the magnitude and the sign is put back, so one 0 to 1 curve serves both
// directions: with the default linear curve, -0.5 is looked up as 0.5 and returned as -0.5.
float Joystick::Written(float v) const {
    const float w = InputModefaer.Evaluate(std::fabs(v));
    return v < 0 ? -w : w;
}

void Joystick::UpdateVirtualAxes(const engine::Vector2& value) {
    // A range of 0 divides by 1 instead. With a range of 100, an offset of 50 becomes 0.5.
    const float range = MovementRange != 0 ? static_cast<float>(MovementRange) : 1.0f;
    const engine::Vector2 v = value / range;
    const bool log = DebugLog && GameManager::ShowDebugs;
    if (useX && horizontalVirtualAxis) {
        const float w = Written(v.x);
        if (log) {
            engine::Log::Info(Format3(value.x));
            engine::Log::Info(Format3(v.x) + " -> " + Format3(w));
        }
        horizontalVirtualAxis->Update(w);
    }
    if (useY && verticalVirtualAxis) {
        const float w = Written(v.y);
        if (log) {
            engine::Log::Info(Format3(value.y));
            engine::Log::Info(Format3(v.y) + " -> " + Format3(w));
        }
        verticalVirtualAxis->Update(w);
    }
}

engine::Vector2 Joystick::CalcInput(const engine::PointerEventData& pointer) {
    if (!Thumb || !Base) return engine::Vector2::Zero();
    engine::Transform& thumb = Thumb->transform();
    const engine::Vector3 basePos = Base->transform().Position();
    // An unused axis takes the base's own coordinate, so the pointer's movement along it is
    // ignored.
    const engine::Vector3 target(useX ? pointer.position.x : basePos.x, useY ? pointer.position.y : basePos.y,
                                 thumb.Position().z);
    const engine::Vector2 d = controls::WorldToLocalDelta(thumb, target - basePos);
    const float range = static_cast<float>(MovementRange);
    engine::Vector2 onRim = d;
    // Only the thumb is held on the circle; the returned offset is clamped per axis from the
    // unshortened d. With a range of 100 and d (300, 400), the thumb goes to (60, 80) but the
    // result is (100, 100).
    if (d.Magnitude() > range) onRim = d.Normalized() * range;
    engine::Vector3 placed = basePos + controls::LocalToWorldDelta(thumb, onRim);
    placed.z = target.z;
    thumb.SetPosition(placed);
    return engine::Vector2(engine::Mathf::Clamp(d.x, -range, range), engine::Mathf::Clamp(d.y, -range, range));
}

void Joystick::OnPointerDown(engine::PointerEventData& eventData) {
    held_ = true;
    // A static stick treats the press as a drag and writes its axes at once. A floating one only
    // moves both images under the finger and writes nothing until the first drag.
    if (StaticPosition) {
        OnDrag(eventData);
        return;
    }
    const engine::Vector3 at(eventData.position.x, eventData.position.y, 0);
    if (Base) {
        engine::Vector3 p = at;
        p.z = Base->transform().Position().z;
        Base->transform().SetPosition(p);
    }
    if (Thumb) {
        engine::Vector3 p = at;
        p.z = Thumb->transform().Position().z;
        Thumb->transform().SetPosition(p);
    }
}

void Joystick::OnDrag(engine::PointerEventData& eventData) {
    // A focus change in mid-drag clears held_, so each drag sets it again; otherwise OnDisable
    // would leave the finger's value on the axis.
    held_ = true;
    UpdateVirtualAxes(CalcInput(eventData));
}

void Joystick::OnPointerUp(engine::PointerEventData&) { ResetJoyStick(); }

void Joystick::OnEndDrag(engine::PointerEventData&) { ResetJoyStick(); }
