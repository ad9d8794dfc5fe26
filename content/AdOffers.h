#pragma once
#include "engine/core/GameObject.h"

namespace content {

// The HUD's rewarded-video offer beside the gem counter ("HUD/GemsVideo": 100 gems for a watched
// video) and the stand-in for the ad network's full-screen view ("HUD/AdCover"), shown while a
// simulated network plays a full-screen ad.
void BuildAdOffers(engine::GameObject& hud);

}  // namespace content
