/*
 * Clamps the fill amount and fits the rectangle to the sprite's size.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        Log::Error("Image '" + gameObject().Name() + "': fill amount is not a number; ignored");
        return;
    }
    fillAmount_ = Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
    if (sprite_.size.x <= 0 || sprite_.size.y <= 0) return;
    RectTransform& rt = GetRectTransform();
    // Anchors brought together make the size delta the actual size instead of an addition to the
    // anchors' span.
    rt.SetAnchorMax(rt.AnchorMin());
    rt.SetSizeDelta(sprite_.size);
}

}  // namespace engine
