/*
 * Converts between RGB and hue, saturation and value, with hue as a fraction of a full turn cut
 * into six sectors. Greys have no hue, so it does not survive a round trip through them.
 */
#include "engine/math/Color.h"

#include <cmath>

namespace engine {

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color c{v, v, v, 1};
    if (s == 0.0f) return c;
    if (v == 0.0f) return {0, 0, 0, 1};
    float h6 = h * 6.0f;
    int sector = static_cast<int>(std::floor(h6));
    float f = h6 - static_cast<float>(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    // The double remainder wraps negative hues: h = -0.1 gives sector -1, which becomes 5, with f
    // = 0.4, just as h = 0.9 does.
    switch (((sector % 6) + 6) % 6) {
        case 0: c = {v, t, p, 1}; break;
        case 1: c = {q, v, p, 1}; break;
        case 2: c = {p, v, t, 1}; break;
        case 3: c = {p, q, v, 1}; break;
        case 4: c = {t, p, v, 1}; break;
        default: c = {v, p, q, 1}; break;
    }
    if (!hdr) {
        c.r = Mathf::Clamp01(c.r);
        c.g = Mathf::Clamp01(c.g);
        c.b = Mathf::Clamp01(c.b);
    }
    return c;
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    float mx = rgb.MaxColorComponent();
    float mn = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    v = mx;
    float delta = mx - mn;
    // Black and grey leave here, before delta or mx could divide by zero.
    if (mx <= 0.0f || delta <= 0.0f) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    s = delta / mx;
    float hh;
    if (rgb.r == mx)
        hh = (rgb.g - rgb.b) / delta;
    else if (rgb.g == mx)
        hh = 2.0f + (rgb.b - rgb.r) / delta;
    else
        hh = 4.0f + (rgb.r - rgb.g) / delta;
    hh /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.083, stored as 0.917.
    if (hh < 0.0f) hh += 1.0f;
    h = hh;
}

}  // namespace engine
