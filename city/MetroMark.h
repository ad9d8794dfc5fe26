#pragma once
#include "engine/math/Color.h"

// A station's mark the player picks on the metro's station choice: tinted to tell the current
// station, the chosen one and the rest apart, scaled while chosen.
class IMetroMark {
public:
    virtual ~IMetroMark() = default;
    virtual float IconScale() const = 0;
    virtual void SetIconScale(float scale) = 0;
    virtual engine::Color IconColor() const = 0;
    virtual void SetIconColor(const engine::Color& color) = 0;
};
