#pragma once
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Raw input of the current World. Readers see one consistent state per frame: the window front
// end (or a test) injects events at any time, and FrameBegin rolls them into the frame's view
// (touch phases, went-down/went-up flags, mouse and wheel deltas). Without a World every read
// gives its default.
class Input {
public:
    // ---- touches ----
    static int TouchCount();
    // The index-th touch of this frame; out of range: logged error and a default touch.
    static Touch GetTouch(int index);
    static std::vector<Touch> Touches();
    // Feeds one finger event (Began, Moved, Ended or Canceled; Stationary changes nothing). Ids
    // are 0 or more; the event shows from the next FrameBegin.
    static void InjectTouch(int fingerId, TouchPhase phase, const Vector2& position);

    // ---- mouse ----
    static Vector3 MousePosition();
    static Vector2 MouseDelta();        // movement since the previous frame
    static Vector2 MouseScrollDelta();  // wheel movement of this frame
    static bool MousePresent();         // the mouse has been fed at least once
    // Buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static void SetMousePosition(const Vector2& position);
    static void SetMouseButton(int button, bool down);
    static void InjectScroll(const Vector2& delta);

    // ---- keys ----
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    static bool AnyKey();
    static bool AnyKeyDown();
    static void SetKey(KeyCode key, bool down);

    // ---- the default named axes and buttons of a desktop front end ----
    // "Horizontal", "Vertical" (arrows and WASD, -1..1), "Mouse X", "Mouse Y" (mouse delta x 0.1),
    // "Mouse ScrollWheel"; buttons "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel". No
    // smoothing: GetAxis equals GetAxisRaw. An unknown name is logged once and reads 0 / false.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

}  // namespace engine
