#pragma once

namespace engine {

// Where content sits in its rectangle (texts, layout groups): rows top to bottom.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

}  // namespace engine
