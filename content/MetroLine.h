#pragma once
#include "engine/core/GameObject.h"

namespace content {

// The metro line of the game scene: two stations on sidewalks away from the start's streets, the
// metro button beside Get in, the going-down and coming-up cutscenes and the station choice panel.
// Needs the control panels, the cutscene panel and the managers' holder.
void BuildMetroLine(engine::GameObject& managers);

inline constexpr const char* kMetroPanelName = "MetroPanel";
inline constexpr const char* kMetroButtonName = "MetroButton";

}  // namespace content
