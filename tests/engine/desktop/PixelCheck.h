#pragma once
// Helpers of the window tests: reading a frame's pixels and pushing mouse events into SDL.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/desktop/ImageFile.h"
#include "engine/math/Color.h"

namespace desktop_test {

struct Rgb {
    int r, g, b;
};
// (x, y) from the bottom-left, as the screen counts.
inline Rgb At(const engine::ImageFile& img, int x, int y) {
    const unsigned char* p = img.PixelFromBottom(x, y);
    return {p[0], p[1], p[2]};
}
inline int Byte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
inline void ExpectNear(Rgb got, const engine::Color& want, int tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, Byte(want.r), tolerance) << what;
    EXPECT_NEAR(got.g, Byte(want.g), tolerance) << what;
    EXPECT_NEAR(got.b, Byte(want.b), tolerance) << what;
}
// Distinct colours on a grid of every `step`-th pixel.
inline size_t ColourCount(const engine::ImageFile& img, int step) {
    std::set<int> colours;
    for (int y = 0; y < img.height; y += step)
        for (int x = 0; x < img.width; x += step) {
            Rgb c = At(img, x, y);
            colours.insert(c.r << 16 | c.g << 8 | c.b);
        }
    return colours.size();
}
// A left-button press or release at window pixels (from the top-left, as SDL counts).
inline void PushMouse(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x, e.button.y = y;
    SDL_PushEvent(&e);
}

}  // namespace desktop_test
