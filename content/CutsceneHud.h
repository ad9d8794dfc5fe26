#pragma once
#include "engine/core/GameObject.h"

namespace content {

// While the cutscene panel is open the game's own HUD is off the screen (the counters, the small
// map, the badges, the weapon bar, the phone button, the quest widgets) and takes no touches; when
// it closes everything is as it was. Overlays with their own sorted canvas (the pause panel, the
// dialogs, a full-screen ad) and the ad banner stay. Needs the cutscene panel and the HUD under
// `uiRoot`.
void HideHudDuringCutscenes(engine::GameObject& uiRoot);

}  // namespace content
