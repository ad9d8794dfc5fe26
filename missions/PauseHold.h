#pragma once
#include "ui/GameplayUtils.h"

// A screen's hold on the one global pause, kept in its `held` flag: it pauses only a game that
// runs (a pause another screen took is not its to give back), gives back only what it took, and
// takes the game again each frame something else resumed it meanwhile.
namespace PauseHold {

inline void Set(bool pause, bool& held) {
    if (pause) {
        if (GameplayUtils::OnPause()) return;
        GameplayUtils::PauseGame();
        held = true;
        return;
    }
    if (held) GameplayUtils::ResumeGame();
    held = false;
}

// Once per frame.
inline void Keep(bool& held) {
    if (held && !GameplayUtils::OnPause()) Set(true, held);
}

}  // namespace PauseHold
