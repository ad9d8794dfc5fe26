#pragma once
#include "engine/core/GameObject.h"

namespace content {

inline constexpr const char* kDailyDialog = "HUD/DailyReward";        // the seven days
inline constexpr const char* kDailyDouble = "HUD/DailyDouble";        // double the day for a video
inline constexpr const char* kDailyDoubleVideo = "HUD/DailyDouble/Video";

// The login calendar, opened over the game as the city starts.
void BuildDailyCalendar(engine::GameObject& hud);

}  // namespace content
