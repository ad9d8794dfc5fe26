#pragma once
#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as seen by the current frame. Positions are screen pixels, origin
// bottom-left, y up.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    float deltaTime = 0;    // unscaled frame time
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
