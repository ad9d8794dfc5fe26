#pragma once
#include "engine/core/GameObject.h"

namespace content {

// The HUD's badges along the top right, left of the pause and kill buttons (HUD/Badges/Quests,
// .../Achievements, .../Upgrades): each shows its count while there is one.
void BuildHudBadges(engine::GameObject& hud);

// The follow-us strip under the pause card (HUD/PausePanel/FollowUs): the bonus line and the
// three page buttons; the addresses come from resources/Config/FollowUs.json.
void BuildFollowUsPanel(engine::GameObject& hud);

inline constexpr const char* kFollowUsConfig = "Config/FollowUs";

}  // namespace content
