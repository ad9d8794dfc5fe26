#pragma once
#include "engine/core/GameObject.h"

namespace content {

inline constexpr const char* kPlayerAnimator = "Animators/Player";

// Layers the player's probes count as ground, and those its surface ray reads (ground and water).
uint32_t PlayerGroundMask();
uint32_t PlayerSurfaceMask();

// The animation controller's side of a humanoid body: its animator (the player's controller, run
// in the physics step so root motion meets the body there), the surface sensor and the controller.
void AddAnimationParts(engine::GameObject& root, bool player = false);
// Everything the player body carries on top of the humanoid rig: the animation parts, the player,
// anti-tunnelling, the initialiser and the set-up record, and the model child.
void AddPlayerParts(engine::GameObject& root);

// The death and respawn manager under `parent`: the city's hospital, police and port points, and a
// death screen (black overlay and message) on the HUD when there is one.
void BuildPlayerDieManager(engine::GameObject& parent);

}  // namespace content
