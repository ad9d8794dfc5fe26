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

// The quest's lines under the top row (the task line, the countdown) and the HUD's pieces round
// them at the top: the money column, the stat bars, the message feed, the small map and the top
// row itself.
extern const std::vector<std::string> kQuestLineNeighbours;

// Each quest line drawn now (holding a text) against each neighbour drawn now whose rectangle it
// covers, "Line + Piece" each; empty when none does.
std::vector<std::string> QuestLineOverlaps();

}  // namespace content
