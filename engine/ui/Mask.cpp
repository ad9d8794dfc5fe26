/*
 * Accepts a ray cast only inside the object's rectangle; a mask that is disabled, inactive or
 * without a RectTransform filters nothing.
 */
#include "engine/ui/Mask.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Mask::Awake() { RectTransform::Require(gameObject()); }

bool Mask::IsRaycastLocationValid(const Vector2& screenPoint) const {
    if (!IsActiveAndEnabled()) return true;
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint);
}

}  // namespace engine
