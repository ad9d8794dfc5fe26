#pragma once
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform;

// Screen-point questions about rectangles under screen-space canvases (world = screen pixels).
class RectTransformUtility {
public:
    // The point in the rectangle's local space; false when the rectangle is squashed flat.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint);
};

}  // namespace engine
