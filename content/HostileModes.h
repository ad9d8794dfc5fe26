#pragma once
#include "engine/math/Vector3.h"

namespace content {

// Where the dinosaur mode puts the player: the root of its path set, a sidewalk corner a block
// north-east of the start.
inline constexpr engine::Vector3 kDinosaurOrigin{108.5f, 0.2f, 108.5f};

// The hostile modes' templates: three green-skinned zombies ("Custom/MaleZombie1".."3"), three
// dinosaurs built of boxes ("Custom/Dinosaur1".."3"), and the two patrol path sets ("Custom/Zombie
// Paths" along the streets round the start, "Custom/Dinosaurs Patrol Paths" round the crossing
// north-east of it). Idempotent.
void RegisterHostileModeTemplates();

}  // namespace content
