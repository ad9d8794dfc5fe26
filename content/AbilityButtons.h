#pragma once
#include "engine/core/GameObject.h"

namespace content {

inline constexpr const char* kAbilityButtons = "AbilityButtons";
// Names the shop's ability items show and hide (resources/Shop/Items.json).
inline constexpr const char* kShootRopeButton = "ShotRopeButton";
inline constexpr const char* kKickButton = "KickButton";
inline constexpr const char* kSprintButton = "SprintButton";

// The on-screen buttons of the player's abilities under `hud`: the rope shot, the kick (both
// hidden until their owners show them) and sprint. Each presses its virtual button.
void BuildAbilityButtons(engine::GameObject& hud);

// Gives the player body's rope and kick their HUD buttons (the sprint button goes to the rope,
// which hides it while the rope is in use).
void WireAbilityButtons(engine::GameObject& body);

}  // namespace content
