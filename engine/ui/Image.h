#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A sprite drawn in the element's rectangle, optionally filled only in part (progress bars,
// cool-down rings).
class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const Sprite& GetSprite() const { return sprite_; }
    void SetSprite(const Sprite& sprite) {
        sprite_ = sprite;
        LayoutChanged();
    }
    void SetSprite(std::string name) {
        sprite_ = Sprite{std::move(name), {}};
        LayoutChanged();
    }
    Type GetType() const { return type_; }
    void SetType(Type type) { type_ = type; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    // Kept within 0..1; a value that is not a number is logged and ignored.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool value) { fillClockwise_ = value; }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }

    // Sizes the rectangle to the sprite's pixel size (nothing without a known size).
    void SetNativeSize();

    float PreferredWidth() const override { return sprite_.size.x; }
    float PreferredHeight() const override { return sprite_.size.y; }

private:
    Sprite sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace engine
