/*
 * Maps the fingers currently down onto a fixed set of slots and derives a status, movement and tap
 * count for each slot. ScanInput gathers the fingers, lets held slots follow theirs, gives the
 * remaining fingers to free slots, and finally drops the claims of slots no longer held. It is
 * meant to run once a frame, because an End status lasts until the next scan and the timers
 * advance with every call.
 */
#include "controls/TouchProcessor.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace {
constexpr int kMouseFinger = 1000;  // the simulated finger's id, outside the device's range

bool OnDevice() {
    const std::string& platform = engine::Application::Platform();
    return platform == "Android" || platform == "iOS";
}
}  // namespace

// When `down` is false, the id and position arguments are ignored and Position stays where the
// finger lifted.
void SimTouch::Update(bool down, int fingerId, const engine::Vector2& position, float dt) {
    DeltaTime = dt;
    if (down) {
        if (!Held()) {
            FingerId = fingerId;
            Status = TouchStatus::Start;
            StartPosition = Position = lastMovingPosition_ = position;
            DeltaPosition = engine::Vector2();
            PressTime = 0;
            // Another press counts as a further tap while tapTimeout is running. With 0.1 s left,
            // a count of 1 becomes 2; once the time has run out, the next press starts again at 1.
            TapCount = tapTimeout > 0 ? TapCount + 1 : 1;
            tapTimeout = TapTimeWindow;
            return;
        }
        DeltaPosition = position - Position;
        Position = position;
        PressTime += dt;
        // Measured from the last moving point, not the previous frame, so slow drift adds up. At
        // 0.2 pixels a frame with a threshold of 0.5, two frames are Stationary and the third, at
        // 0.6, is Moving. DeltaPosition reports the small steps either way.
        if ((position - lastMovingPosition_).Magnitude() > MoveThreshold) {
            Status = TouchStatus::Moving;
            lastMovingPosition_ = position;
        } else {
            Status = TouchStatus::Stationary;
        }
        return;
    }
    DeltaPosition = engine::Vector2();
    if (Held()) {
        Status = TouchStatus::End;
    } else {
        Status = TouchStatus::Invalid;
        FingerId = -1;
        // The tap window runs down only here, while the slot is idle, so a long press doesn't use
        // it up.
        tapTimeout = tapTimeout > dt ? tapTimeout - dt : 0;
    }
}

void TouchProcessor::ScanInput() {
    struct Finger {
        int id;
        engine::Vector2 position;
    };
    // Lifted and cancelled touches are left out, so a slot learns that its finger is gone by not
    // finding it in this list.
    std::vector<Finger> fingers;
    for (const engine::Touch& t : engine::Input::Touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) fingers.push_back({t.fingerId, t.position});
    if (!OnDevice() && engine::Input::GetKey(SimTouch::SimulationKey) && engine::Input::GetMouseButton(0)) {
        const engine::Vector3 mouse = engine::Input::MousePosition();
        fingers.push_back({kMouseFinger, engine::Vector2(mouse.x, mouse.y)});
    }
    // Unscaled time keeps press and tap timing independent of the game's time scale.
    const float dt = engine::Time::UnscaledDeltaTime();
    std::vector<bool> used(fingers.size(), false);
    // The claims start out empty and `touches` is public, so their length is matched to the slots
    // before they are indexed.
    claimed_.resize(touches.size(), false);
    std::vector<bool> handled(touches.size(), false);
    // Held slots follow their own finger first, so a finger never changes slot while down.
    for (size_t s = 0; s < touches.size(); ++s) {
        SimTouch& touch = touches[s];
        bool found = false;
        // Noted before the update: a slot whose finger lifts in this scan becomes End, and without
        // the mark the second pass would turn it Invalid at once, hiding the End frame.
        handled[s] = touch.Held();
        if (touch.Held()) {
            for (size_t f = 0; f < fingers.size(); ++f) {
                if (!used[f] && fingers[f].id == touch.FingerId) {
                    used[f] = found = true;
                    touch.Update(true, fingers[f].id, fingers[f].position, dt);
                    break;
                }
            }
        }
        if (!found && touch.Held()) touch.Update(false, -1, touch.Position, dt);
    }
    for (size_t s = 0; s < touches.size(); ++s) {
        SimTouch& touch = touches[s];
        if (handled[s]) continue;
        if (touch.Status == TouchStatus::End) {  // shown as ended for one frame, free from the next
            touch.Update(false, -1, touch.Position, dt);
            // An ending slot takes no finger in this scan. A new finger goes to another free slot
            // or, if there is none, waits for a later scan.
            continue;
        }
        size_t f = 0;
        while (f < fingers.size() && used[f]) ++f;
        if (f < fingers.size()) {
            used[f] = true;
            touch.Update(true, fingers[f].id, fingers[f].position, dt);
        } else {
            touch.Update(false, -1, touch.Position, dt);
        }
    }
    // A claim is dropped in the scan that sets End, so the touch is already unclaimed during its
    // End frame.
    for (size_t s = 0; s < touches.size(); ++s)
        if (!touches[s].Held()) claimed_[s] = false;
}

SimTouch* TouchProcessor::GetTouch(int index) {
    if (index < 0 || index >= GetTouchCount()) return nullptr;
    return &touches[static_cast<size_t>(index)];
}

int TouchProcessor::GetActiveTouchCount() const {
    int count = 0;
    for (const SimTouch& t : touches) count += t.Active() ? 1 : 0;
    return count;
}

bool TouchProcessor::IsClaimed(int index) const {
    // The bound is the claims' own length, so asking before the first scan gives false.
    return index >= 0 && static_cast<size_t>(index) < claimed_.size() && claimed_[static_cast<size_t>(index)];
}

void TouchProcessor::Claim(int index, bool claimed) {
    if (index < 0 || index >= GetTouchCount()) return;
    claimed_.resize(touches.size(), false);
    claimed_[static_cast<size_t>(index)] = claimed;
}
