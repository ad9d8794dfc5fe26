#pragma once
#include "engine/math/Vector2.h"

namespace engine {

// A component on a graphic or above it that can refuse a ray cast at a point (canvas groups that
// do not block, masks outside their rectangle).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(const Vector2& screenPoint) const = 0;
};

}  // namespace engine
