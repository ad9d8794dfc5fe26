#pragma once
#include "engine/core/GameObject.h"
#include "missions/DialogManager.h"

namespace testing_support {

// A player tapping through every dialog on screen (a quest's dialog pauses the game).
inline void TapThroughDialogs() {
    for (int guard = 0; guard < 16 && DialogManager::IsInitialized() && DialogManager::Instance().Showing(); ++guard)
        DialogManager::Instance().ExitFromDialog();
}

// Scenes for tests about something else than the quests' dialogs: the dialogs are only recorded.
inline void NoDialogs() {
    if (DialogManager::IsInitialized()) engine::DestroyImmediate(&DialogManager::Instance().gameObject());
}

}  // namespace testing_support
