#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace content {

// The standard banner as the player sees it: a strip on the bottom edge of the HUD, drawn while
// a banner is loaded and on screen on either network. While it shows, what sits at the bottom
// centre above it (the weapon bar, the control hints) moves up by the strip's height, so nothing
// is covered.
class HudBanner : public engine::Behaviour {
public:
    static constexpr float kHeight = 100, kWidth = 640, kGap = 8;
    engine::Ref<engine::GameObject> Strip;

    void Update() override;

    static constexpr const char* kLifted[] = {"WeaponBar", "Hint"};

private:
    void Lift(bool up);
    bool shown_ = false;
};

// Names: "HUD/AdBanner" (always there), "HUD/AdBanner/Strip" (active while a banner shows).
void BuildHudBanner(engine::GameObject& hud);

}  // namespace content
