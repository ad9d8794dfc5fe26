#pragma once
#include <optional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"

namespace engine::play {

// A UI element by name or path: "PauseButton" (the first active object of that name) or
// "HUD/PausePanel" (the first active "HUD", then the path under it, shown or not).
GameObject* FindElement(std::string_view path);
// Its rectangle in screen pixels from the bottom-left (screen-space canvases), while it is shown.
std::optional<Rect> ElementRect(std::string_view path);

}  // namespace engine::play
