#pragma once
#include "engine/core/GameObject.h"

class Services;

namespace content {

// Joins the item kinds and the equipping to the weapons, the vehicles and the garage, the
// player's body (features, resets, body swap, stat bonuses) and the HUD's controls.
void JoinItemHooks();
// The equipping's services: the player's weapons and ammunition, the garage's main vehicle, the
// stat bonuses (part of JoinServices).
void JoinItemServices(Services& table);

// The scene step "Stuff": the equipping manager on the player's outfit rig, the saved outfit,
// weapons and abilities put on the body that just spawned.
void BuildStuff(engine::GameObject& managers);

// The HUD's list of running power-ups, at the top right under the pause button.
void BuildPowerUpStatus(engine::GameObject& hud);

}  // namespace content
