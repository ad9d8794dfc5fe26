/*
 * Keeps the cursor's lock mode and visibility in InputSystem; reads without that module give None
 * and visible, the values it starts with.
 */
#include "engine/input/Cursor.h"

namespace engine {

CursorLockMode Cursor::LockState() {
    const InputSystem* in = InputSystem::Find();
    return in ? in->cursorLock : CursorLockMode::None;
}

void Cursor::SetLockState(CursorLockMode mode) { InputSystem::Current().cursorLock = mode; }

bool Cursor::Visible() {
    const InputSystem* in = InputSystem::Find();
    return !in || in->cursorVisible;
}

void Cursor::SetVisible(bool visible) { InputSystem::Current().cursorVisible = visible; }

}  // namespace engine
