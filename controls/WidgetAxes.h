#pragma once
#include <memory>
#include <string>

#include "engine/core/Transform.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace controls {

// Registers the axis under the name. A widget of a panel being shown takes the name over from one
// that still holds it, with its value (what a key or a finger holds there goes on), so the shown
// panel always writes.
std::shared_ptr<engine::VirtualAxis> RegisterAxis(const std::string& name);
// Unregisters the axis (only when it still holds its name) and forgets it.
void RemoveAxis(std::shared_ptr<engine::VirtualAxis>& axis);
inline void WriteAxis(const std::shared_ptr<engine::VirtualAxis>& axis, float value) {
    if (axis) axis->Update(value);
}

// A world-space step expressed in the units of the transform's parent (UI units under a canvas).
engine::Vector2 WorldToLocalDelta(const engine::Transform& t, const engine::Vector3& worldDelta);
// The world-space step of a step in the transform's parent's units.
engine::Vector3 LocalToWorldDelta(const engine::Transform& t, const engine::Vector2& localDelta);
// Where a pointer is now: the finger's or the mouse's current point, else `lastKnown`.
engine::Vector2 CurrentPointerPosition(int pointerId, const engine::Vector2& lastKnown);

}  // namespace controls
