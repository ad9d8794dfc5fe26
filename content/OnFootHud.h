#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace content {

// The on-foot parts of the HUD (the weapon bar, the weapon in hand, the ability buttons) are
// shown only while the character's control panel is: a vehicle brings its own panel, and its
// weapons, so the player's guns and the Run button have nothing to do there.
class OnFootHud : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Parts;

    void LateUpdate() override;
    // Whether the parts are meant to be on screen now.
    static bool OnFoot();

private:
    int shown = -1;  // 1 shown, 0 hidden, -1 not decided yet
};

// Puts the on-foot parts found under the HUD in the care of one `OnFootHud` on `holder`.
void WatchOnFootHud(engine::GameObject& holder);

}  // namespace content
