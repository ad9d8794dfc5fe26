#pragma once
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class CursorLockMode { None, Locked, Confined };

// Held state of a key, mouse button or virtual button, with the frames in which it went down and
// up. "Went down this frame" is downFrame == the current frame count.
struct ButtonState {
    bool held = false;
    long long downFrame = -1;
    long long upFrame = -1;
};

// The per-World state behind Input, Screen and Cursor: what the window front end (or a test) has
// injected, and the per-frame view of it that FrameBegin rolls. One per World, so every test
// starts from nothing pressed.
class InputSystem : public WorldModule {
public:
    static constexpr int kMouseButtons = 3;

    // The module of the current World (made on first use).
    static InputSystem& Current();
    // Null when no World runs or the module was never made.
    static InputSystem* Find();

    void OnPhase(FramePhase phase) override;

    // The frame that sees a change made now: during FrameBegin (input roll and pointer dispatch)
    // the frame being started; anywhere else the next frame. So "went down" is true for exactly
    // one whole frame, whichever update reads it.
    long long VisibleFrame() const;
    static long long CurrentFrame();
    // Marks a press or release on `state` as seen from VisibleFrame(); repeated presses of a
    // held button and releases of a free one are ignored.
    void Press(ButtonState& state) const;
    void Release(ButtonState& state) const;
    static bool WentDown(const ButtonState& state) { return state.downFrame == CurrentFrame(); }
    static bool WentUp(const ButtonState& state) { return state.upFrame == CurrentFrame(); }

    // Run at every FrameBegin right after the roll, in the order added (the UI event dispatch).
    int AddFrameListener(std::function<void()> listener);
    void RemoveFrameListener(int id);

    // ---- state (read and written through Input, Screen and Cursor) ----
    std::array<ButtonState, static_cast<size_t>(KeyCode::Count)> keys{};
    std::array<ButtonState, kMouseButtons> mouseButtons{};
    Vector2 mousePosition;
    Vector2 mouseDelta;         // movement over the last roll
    Vector2 scrollDelta;        // wheel movement of this frame
    Vector2 pendingScroll;
    bool mousePresent = false;  // set once the mouse has been fed

    void InjectTouch(int fingerId, TouchPhase phase, const Vector2& position);
    const std::vector<Touch>& Touches() const { return touches_; }

    static constexpr int kDefaultScreenWidth = 1920;
    static constexpr int kDefaultScreenHeight = 1080;
    static constexpr float kDefaultScreenDpi = 160;
    int screenWidth = kDefaultScreenWidth;
    int screenHeight = kDefaultScreenHeight;
    float screenDpi = kDefaultScreenDpi;
    int sleepTimeout = -2;
    CursorLockMode cursorLock = CursorLockMode::None;
    bool cursorVisible = true;
    std::set<std::string> reportedNames;  // unknown axis and button names already logged

private:
    struct PendingTouch {
        TouchPhase phase;
        Vector2 position;
    };
    struct Finger {
        int id = 0;
        bool present = false;  // has a touch in the current frame's list
        Touch touch;
        std::vector<PendingTouch> pending;
    };
    struct Listener {
        int id;
        std::function<void()> fn;
    };

    void Roll();
    void RollFinger(Finger& f, float dt);

    std::vector<Finger> fingers_;  // in the order the fingers first touched
    std::vector<Touch> touches_;
    Vector2 mouseAtLastRoll_;
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
    bool inInputPhase_ = false;
};

}  // namespace engine
