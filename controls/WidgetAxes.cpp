/*
 * Shared helpers that let on-screen widgets own virtual axes, convert steps between world and
 * parent space, and follow a pointer. A widget registers an axis, writes to it and later removes
 * it through the same shared pointer.
 */
#include "controls/WidgetAxes.h"

#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"

namespace controls {

std::shared_ptr<engine::VirtualAxis> RegisterAxis(const std::string& name) {
    float held = 0;
    if (engine::VirtualInput::AxisExists(name)) {
        // The value is read while the name still leads to the old axis, then carried to the new
        // one, so a control held at 1 doesn't drop to 0 during a panel switch.
        if (auto previous = engine::VirtualInput::FindAxis(name)) held = previous->Value();
        engine::VirtualInput::UnregisterVirtualAxis(name);
    }
    auto axis = engine::VirtualInput::RegisterAxis(name);
    if (axis && held != 0) axis->Update(held);
    return axis;
}

void RemoveAxis(std::shared_ptr<engine::VirtualAxis>& axis) {
    if (axis) axis->Remove();
    // Clearing the caller's pointer makes later writes and a second removal do nothing.
    axis.reset();
}

engine::Vector2 WorldToLocalDelta(const engine::Transform& t, const engine::Vector3& worldDelta) {
    const engine::Transform* parent = t.Parent();
    // Without a parent, local and world units are the same, so the step passes through unchanged.
    return parent ? engine::Vector2(parent->InverseTransformVector(worldDelta)) : engine::Vector2(worldDelta);
}

engine::Vector3 LocalToWorldDelta(const engine::Transform& t, const engine::Vector2& localDelta) {
    const engine::Transform* parent = t.Parent();
    const engine::Vector3 local(localDelta.x, localDelta.y, 0);
    return parent ? parent->TransformVector(local) : local;
}

engine::Vector2 CurrentPointerPosition(int pointerId, const engine::Vector2& lastKnown) {
    if (pointerId >= 0) {
        for (const engine::Touch& touch : engine::Input::Touches())
            if (touch.fingerId == pointerId) return touch.position;
        return lastKnown;
    }
    // Negative ids down to kMouseMiddleId are mouse buttons, which share one position; lower ids
    // fall through to the last known point.
    if (pointerId >= engine::PointerEventData::kMouseMiddleId && engine::Input::MousePresent())
        return engine::Vector2(engine::Input::MousePosition());
    return lastKnown;
}

}  // namespace controls
