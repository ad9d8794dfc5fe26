#pragma once
#include <utility>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct GradientColorKey {
    Color color = Color::White();
    float time = 0;  // 0..1
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;  // 0..1
};

// Blend: linear interpolation between neighbouring keys. Fixed: the value of the first key at or after
// the time (the last key's past the end).
enum class GradientMode { Blend, Fixed };

// Colour gradient over [0, 1]: the colour keys give r, g, b and the alpha keys give a, each evaluated
// separately. Before the first key and after the last the end keys hold. A new gradient is white and
// opaque (keys at 0 and 1). An empty key list reads white (colour) or 1 (alpha).
class Gradient {
   public:
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
        SetKeys(std::move(colorKeys), std::move(alphaKeys));
    }

    // Keys are sorted by time (stable) when set.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }
    void SetColorKeys(std::vector<GradientColorKey> keys);
    void SetAlphaKeys(std::vector<GradientAlphaKey> keys);

    Color Evaluate(float time) const;

    GradientMode mode = GradientMode::Blend;

   private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
