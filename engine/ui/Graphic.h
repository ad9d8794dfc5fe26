#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
class Material;
class RectTransform;

// Base of everything drawn on a canvas (images, texts). Headless nothing is drawn: the graphic
// keeps what a renderer would need, and takes part in ray casts while RaycastTarget is on.
class Graphic : public Behaviour {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }
    // The fade a control applies on top of the colour (a toggle's check mark: 0 or 1).
    float RendererAlpha() const { return rendererAlpha_; }
    void SetRendererAlpha(float alpha);

    // The material the graphic is drawn with (its shader and properties: a grey mix, a shine);
    // none draws the canvas's default look. Copies of the object share it.
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    RectTransform& GetRectTransform() const;
    // The nearest canvas at or above this graphic, or null.
    Canvas* GetCanvas() const;

    // True when the point lies in the rectangle and no filter on the way up (canvas groups that
    // do not block ray casts, masks) refuses it. The walk stops at a canvas that overrides
    // sorting, and above a canvas group that ignores its parents only masks still count.
    virtual bool Raycast(const Vector2& screenPoint) const;

    void Awake() override;

protected:
    // The size the graphic reports to layouts changed: its layout root is laid out again.
    void LayoutChanged() const;

    Color color_ = Color::White();

private:
    bool raycastTarget_ = true;
    float rendererAlpha_ = 1;
    std::shared_ptr<Material> material_;
};

}  // namespace engine
