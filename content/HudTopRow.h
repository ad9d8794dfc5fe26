#pragma once
#include <string>
#include <vector>

namespace content {

// The pieces along the HUD's top right edge, by element path: the buttons and the badges' drawn
// boxes (which slide as they fade, so they count wherever they stand).
extern const std::vector<std::string> kTopRowElements;

// The pairs of those drawn now (shown, not faded out) whose rectangles cover each other, "A + B"
// each; empty when none does.
std::vector<std::string> TopRowOverlaps();

}  // namespace content
