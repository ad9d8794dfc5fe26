#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace content {

inline constexpr const char* kStatBars = "StatBars";
inline constexpr const char* kHealthBar = "HealthBar";
inline constexpr const char* kStaminaBar = "StaminaBar";
// The blink animator of a stat bar ("Blink" trigger, a 0.4 s "Blink" state).
inline constexpr const char* kStatBlinkAnimator = "Animators/StatBlink";

// Lights the bar's overlay while its animator is in the "Blink" state: full at the start, fading
// out by its end. The overlay keeps the colour the bar gave it.
class StatBlinkFlash : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> Animator;
    engine::Ref<engine::Image> Overlay;
    void LateUpdate() override;
};

// The player's health and stamina bars at the top left under the counters: `StatBar`s over a
// dark backing, each with a blinking overlay.
void BuildStatBars(engine::GameObject& hud);

// Binds the body's health and the player's stamina to the bars (a swapped-in body takes them over
// from this one).
void WireStatBars(engine::GameObject& body);

}  // namespace content
