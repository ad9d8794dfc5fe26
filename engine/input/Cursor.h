#pragma once
#include "engine/input/InputSystem.h"

namespace engine {

// The mouse cursor of the current World (recorded; the window front end applies it). While it is
// locked the mouse sends no pointer events to the UI.
class Cursor {
public:
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
    static bool IsLocked() { return LockState() == CursorLockMode::Locked; }
    static bool Visible();
    static void SetVisible(bool visible);
};

}  // namespace engine
