/*
 * Collects input injected at any moment and turns it into one view per frame. Touch events queue
 * on their finger and wheel steps add up until FrameBegin, when OnPhase rolls them into the lists
 * and deltas that readers see. Button changes are not queued: Press and Release set the held flag
 * at once and stamp the frame in which the edge is to show. Listeners run after the roll, so they
 * work on the new frame's touches.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

InputSystem& InputSystem::Current() { return World::Current().Module<InputSystem>(); }

InputSystem* InputSystem::Find() { return World::Exists() ? World::Current().FindModule<InputSystem>() : nullptr; }

// Without a World this is 0, which an untouched ButtonState, stamped -1, does not match.
long long InputSystem::CurrentFrame() { return World::Exists() ? World::Current().Time().frameCount : 0; }

long long InputSystem::VisibleFrame() const {
    long long frame = CurrentFrame();
    bool inFrame = World::Exists() && World::Current().InFrame();
    // With a frame count of 10, a press made by a listener during FrameBegin is stamped 10, while
    // one made in a later update or between frames is stamped 11. Stamping 10 there would hide the
    // edge from updates that had already run.
    return inFrame && inInputPhase_ ? frame : frame + 1;
}

void InputSystem::Press(ButtonState& state) const {
    // A repeat must not move the stamp, or a key fed as down every frame would report a new press
    // each time. Release leaves downFrame alone, so a press and release between two frames still
    // show as both down and up in the next one.
    if (state.held) return;
    state.held = true;
    state.downFrame = VisibleFrame();
}

void InputSystem::Release(ButtonState& state) const {
    if (!state.held) return;
    state.held = false;
    state.upFrame = VisibleFrame();
}

int InputSystem::AddFrameListener(std::function<void()> listener) {
    int id = nextListener_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void InputSystem::RemoveFrameListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void InputSystem::OnPhase(FramePhase phase) {
    if (phase != FramePhase::FrameBegin) return;
    // Set before the roll and cleared after the last listener, so that buttons changed by a
    // listener already count for this frame.
    inInputPhase_ = true;
    Roll();
    // Copy: a listener may add or remove listeners.
    auto listeners = listeners_;
    // An exception in one listener is logged and the rest still run. Because the loop walks the
    // copy, an added listener first runs at the next FrameBegin, and a removed one may still run
    // in this pass.
    for (auto& l : listeners) {
        try {
            l.fn();
        } catch (const std::exception& e) {
            Log::Exception(e.what());
        }
    }
    inInputPhase_ = false;
}

void InputSystem::InjectTouch(int fingerId, TouchPhase phase, const Vector2& position) {
    if (fingerId < 0) {
        Log::Error("Touch ignored: finger ids start at 0 (got " + std::to_string(fingerId) + ")");
        return;
    }
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        Log::Error("Touch ignored: finger " + std::to_string(fingerId) + " has a position that is not a number");
        return;
    }
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == fingerId; });
    if (it == fingers_.end()) {
        fingers_.push_back(Finger{});
        it = fingers_.end() - 1;
        it->id = fingerId;
    }
    it->pending.push_back({phase, position});
}

void InputSystem::Roll() {
    mouseDelta = mousePosition - mouseAtLastRoll_;
    mouseAtLastRoll_ = mousePosition;
    scrollDelta = pendingScroll;
    pendingScroll = Vector2::Zero();

    float dt = World::Exists() ? World::Current().Time().unscaledDeltaTime : 0.0f;
    touches_.clear();
    for (Finger& f : fingers_) {
        RollFinger(f, dt);
        if (f.present) touches_.push_back(f.touch);
    }
    // A finger that has left the list is dropped only when its queue is empty; a later Began may
    // still be waiting there.
    std::erase_if(fingers_, [](const Finger& f) { return !f.present && f.pending.empty(); });
}

// Folds the events injected since the last roll into this frame's record. A touch shows Began for
// one frame of its own, and Ended (or Canceled) for one frame before it leaves the list, however
// quickly the events came; the moves of one frame merge into one delta.
void InputSystem::RollFinger(Finger& f, float dt) {
    // The end phase has had its frame, so the finger leaves now. If a new Began is already queued,
    // the code below starts the next touch in this same roll.
    if (f.present && (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled)) f.present = false;

    size_t used = 0;
    if (!f.present) {
        while (used < f.pending.size() && f.pending[used].phase != TouchPhase::Began) {
            Log::Warning("Touch event of finger " + std::to_string(f.id) + " before it began; ignored");
            ++used;
        }
        // Only the Began is consumed; later events stay queued. Began, Moved and Ended injected
        // together show Began in the first frame, Ended with the whole movement in the second, and
        // no touch in the third.
        if (used < f.pending.size()) {
            f.touch = Touch{};
            f.touch.fingerId = f.id;
            f.touch.position = f.pending[used].position;
            f.touch.phase = TouchPhase::Began;
            f.present = true;
            ++used;
        }
    } else {
        Vector2 previous = f.touch.position;
        Vector2 now = previous;
        bool ended = false;
        TouchPhase endPhase = TouchPhase::Ended;
        // Stops at the first end event, leaving anything after it for the next roll, so a quick
        // second tap is not merged into this touch.
        while (used < f.pending.size() && !ended) {
            const PendingTouch& e = f.pending[used++];
            switch (e.phase) {
                case TouchPhase::Began:
                    Log::Warning("Finger " + std::to_string(f.id) + " began again while down; taken as a move");
                    now = e.position;
                    break;
                case TouchPhase::Moved: now = e.position; break;
                case TouchPhase::Stationary: break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled:
                    now = e.position;
                    ended = true;
                    endPhase = e.phase;
                    break;
            }
        }
        f.touch.deltaPosition = now - previous;
        f.touch.position = now;
        if (ended) f.touch.phase = endPhase;
        else f.touch.phase = f.touch.deltaPosition.Equals(Vector2::Zero()) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    f.touch.deltaTime = dt;
    f.pending.erase(f.pending.begin(), f.pending.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace engine
