#include "engine/ui/RectTransformUtility.h"

#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              Vector2& localPoint) {
    localPoint = Vector2::Zero();
    // A zero scale has no inverse: every point would map onto the rectangle's centre.
    Vector3 scale = rect.transform().LossyScale();
    if (scale.x == 0 || scale.y == 0) return false;
    rect.GetWorldCorners();  // brings the canvas and the placement up to date
    float z = rect.transform().Position().z;
    localPoint = rect.transform().InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, z));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
    return rect.GetRect().Contains(local);
}

}  // namespace engine
