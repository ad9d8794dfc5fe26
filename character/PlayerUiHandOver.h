#pragma once

class PlayerSetuperHelper;

// A body swapped in takes over the default body's HUD links: the health and stamina displays, the
// sprint and rope buttons and the fly buttons. The rope buttons show only when the new body has the
// rope, the fly buttons only when it has flight; the displays show the new body's values at once.
void HandOverPlayerUi(PlayerSetuperHelper& helper, PlayerSetuperHelper* defaultHelper);
