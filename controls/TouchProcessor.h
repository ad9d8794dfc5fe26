#pragma once
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

enum class TouchStatus { Invalid = 0, Start = 1, Stationary = 2, Moving = 3, End = 4 };

// One finger as the touch-layout layer sees it: a touch goes Start, then Stationary or Moving while
// held, End for one frame after it lifts, then Invalid.
class SimTouch {
public:
    enum class MouseStatus { StartDown = 0, Down = 1, Up = 2, None = 3 };
    // Held on a desktop, the mouse acts as a second finger.
    static constexpr engine::KeyCode SimulationKey = engine::KeyCode::LeftAlt;

    int FingerId = -1;
    engine::Vector2 Position;
    engine::Vector2 StartPosition;
    TouchStatus Status = TouchStatus::Invalid;
    int TapCount = 0;
    float DeltaTime = 0;
    engine::Vector2 DeltaPosition;  // movement since the previous frame
    float TapTimeWindow = 0.3f;
    float PressTime = 0;
    float MoveThreshold = 0.5f;  // pixels since the last moving frame

    // Folds this frame's reading of the finger in: `down` whether it is on the screen.
    void Update(bool down, int fingerId, const engine::Vector2& position, float dt);
    bool Active() const { return Status != TouchStatus::Invalid; }
    bool Held() const { return Status == TouchStatus::Start || Status == TouchStatus::Stationary || Status == TouchStatus::Moving; }

    float tapTimeout = 0;
    MouseStatus lastMouseStatus = MouseStatus::None;

private:
    engine::Vector2 lastMovingPosition_;
};

// The touches of the layer, refilled once a frame from the device's fingers (slot i keeps its
// finger until it lifts; a new finger takes the first free slot).
class TouchProcessor {
public:
    explicit TouchProcessor(int count = 2) : touches(static_cast<size_t>(count < 1 ? 1 : count)) {}

    // Reads the device touches (and, on a desktop with the simulation key held, the mouse as one
    // more finger) into the slots.
    void ScanInput();
    // Null for an index outside the slots.
    SimTouch* GetTouch(int index);
    std::vector<SimTouch>& GetTouches() { return touches; }
    int GetTouchCount() const { return static_cast<int>(touches.size()); }
    int GetActiveTouchCount() const;

    // Which control holds a touch: a touch taken by one control is not offered to the others.
    bool IsClaimed(int index) const;
    void Claim(int index, bool claimed);

    std::vector<SimTouch> touches;

private:
    std::vector<bool> claimed_;
};
