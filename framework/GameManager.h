#pragma once

// The game-mode switch of the game scene. So far only its debug switch, which other managers
// consult before writing debug lines; the mode set-up is built on top of this.
class GameManager {
public:
    // Extra debug lines on; nothing in the game sets it.
    static inline bool ShowDebugs = false;
};
