#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

// A rim around the text on the same object: the window draws the text again in
// `effectColor`, shifted by `effectDistance` (canvas units) to each side, before the text
// itself, so light text stays readable on light and dark ground. Headless it only holds settings.
class Outline : public Behaviour {
public:
    Color effectColor{0, 0, 0, 0.85f};
    Vector2 effectDistance{2, 2};
};

}  // namespace engine
