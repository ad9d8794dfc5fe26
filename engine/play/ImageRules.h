#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/play/PlayScript.h"

namespace engine::play {

// A screenshot's RGBA8 pixels, rows top to bottom (as PNG files hold them).
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // (x, y) counted from the bottom-left, as the screen and the probes count.
    const uint8_t* FromBottom(int x, int y) const {
        return &rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

// What the rules may ask of the game while they look at a picture.
struct RuleContext {
    std::function<Value(std::string_view probe)> probe;
    // A UI element's screen rectangle in pixels from the bottom-left; none when it is missing or
    // hidden.
    std::function<std::optional<Rect>(std::string_view element)> element;
};

// The rules a person looking at the picture would apply:
//   notOneColour      {step 8, minColours 16}: at least minColours colours on a grid of step pixels.
//   noFlatWhite       {level 235, cell 16, maxFraction 0.05}: no connected flat near-white region
//                     larger than maxFraction of the screen (a missing panel, a blown-out view).
//   playerNearCentre  {probe "player.screen", maxOffset 0.25, colour [r,g,b], tolerance 0.06}: the
//                     player's projected point is in front of the camera, within maxOffset (of the
//                     screen's width / height) of the centre, and the player's colour is drawn
//                     round it (hue within tolerance, brightness 0.25..1.4 of the colour).
//   hudIcons          {elements [...], inset 0.2, minContrast 0.06}: each element is shown, on the
//                     screen, and what is drawn inside its rectangle differs from the ring round it.
bool IsImageRule(std::string_view name);
std::string ImageRuleNames();
// Empty when the parameters are sound; else what is wrong with them.
std::string CheckImageRule(const ImageRule& rule);
// Empty when the picture keeps the rule; else the values that break it (one line).
std::string ApplyImageRule(const ImageRule& rule, const Pixels& picture, const RuleContext& context);

}  // namespace engine::play
