#pragma once
#include <string>

#include "engine/math/Vector2.h"

namespace engine {

// A sprite as the UI sees it headless: its asset name and its size in pixels (zero when not
// known). An empty name is "no sprite".
struct Sprite {
    std::string name;
    Vector2 size;

    bool IsSet() const { return !name.empty(); }
    bool operator==(const Sprite& o) const { return name == o.name && size.Equals(o.size); }
};

}  // namespace engine
