#pragma once
#include "engine/core/GameObject.h"

class Services;

namespace content {

// The item kinds' and the equipping's services: the templates' figures and the ammunition, the
// shop's owned items, the player's weapons, the garage's main vehicle, the body's features,
// resets, body swap and stat bonuses, the HUD's controls (part of JoinServices).
void JoinItemServices(Services& table);

// The scene step "Stuff": the equipping manager on the player's outfit rig, the saved outfit,
// weapons and abilities put on the body that just spawned.
void BuildStuff(engine::GameObject& managers);

// The HUD's list of running power-ups, at the top right under the pause button.
void BuildPowerUpStatus(engine::GameObject& hud);

}  // namespace content
