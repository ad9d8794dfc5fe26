#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine {

// Keyboard and mouse bindings for the named virtual axes and buttons, so the game plays at a
// keyboard beside its on-screen controls. Read from a JSON resource ("Input/KeyMap"):
//   {"axes":    [{"name": "Horizontal", "negative": ["A", "LeftArrow"], "positive": ["D"]},
//                {"name": "Mouse X", "mouse": "x", "scale": 0.1}],
//    "buttons": [{"name": "Jump", "keys": ["Space"]}],
//    "screenshot": "F12", "cursorLock": "Tab"}
// Key names are the KeyCode names ("A", "Space", "Mouse0"...). An entry with "lockedOnly": true
// counts only while the cursor is locked, so the free mouse stays a pointer for the HUD.
//
// The map only writes on change: a key axis is written when the keys pressed change its value,
// a mouse axis while the mouse moves (and once more back to 0), a button when one of its keys
// goes down or the last one comes up. So the on-screen controls, which write the same names,
// are not overwritten by an idle keyboard.
class KeyMap {
public:
    struct Axis {
        std::string name;
        std::vector<KeyCode> negative, positive;
        char mouse = 0;  // 'x', 'y' or 'w' (wheel): the axis follows the mouse, times scale
        float scale = 1;
        bool lockedOnly = false;  // only while the cursor is locked (mouse look)
        float lastWritten = 0;
    };
    struct Button {
        std::string name;
        std::vector<KeyCode> keys;
        bool lockedOnly = false;  // only while the cursor is locked (a mouse click on the HUD is not a shot)
        bool lastHeld = false;
    };

    // The map in `json`; an unreadable text or entry is logged once and left out (an empty map
    // when the whole text is broken).
    static KeyMap Parse(std::string_view json);
    // The resource "Input/KeyMap"; the built-in defaults (logged) when it is missing or broken.
    static KeyMap Load();
    static KeyMap Defaults();
    // KeyCode from its name, or nothing.
    static std::optional<KeyCode> KeyFromName(std::string_view name);
    static const char* KeyName(KeyCode key);

    // Writes the virtual axes and buttons from this frame's raw input (call in FrameBegin, after
    // the input roll).
    void Apply();

    const std::vector<Axis>& Axes() const { return axes_; }
    const std::vector<Button>& Buttons() const { return buttons_; }
    KeyCode ScreenshotKey() const { return screenshotKey_; }
    KeyCode CursorLockKey() const { return cursorLockKey_; }

private:
    std::vector<Axis> axes_;
    std::vector<Button> buttons_;
    KeyCode screenshotKey_ = KeyCode::F12;
    KeyCode cursorLockKey_ = KeyCode::None;
};

}  // namespace engine
