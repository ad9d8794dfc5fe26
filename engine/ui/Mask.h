#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace engine {

// Clips its subtree to its rectangle. Headless nothing is drawn, so what it clips is ray casts:
// a point outside the mask hits nothing below it (a scroll list's hidden rows cannot be tapped).
class Mask : public Behaviour, public ICanvasRaycastFilter {
public:
    bool ShowMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool value) { showMaskGraphic_ = value; }

    bool IsRaycastLocationValid(const Vector2& screenPoint) const override;
    void Awake() override;

private:
    bool showMaskGraphic_ = true;
};

// The rectangle-only mask; the same clipping of ray casts.
class RectMask2D : public Mask {};

}  // namespace engine
