#pragma once
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace content {

// Where the dinosaur mode puts the player: the root of its path set, a sidewalk corner a block
// north-east of the start.
inline constexpr engine::Vector3 kDinosaurOrigin{108.5f, 0.2f, 108.5f};

// The hostile modes' templates: three green-skinned zombies with their groans ("Custom/MaleZombie1"
// .."3"), two dinosaurs built of boxes and a cave worm ("Custom/Dinosaur1".."3"), and the two
// patrol path sets ("Custom/Zombie Paths" along the streets round the start, "Custom/Dinosaurs
// Patrol Paths" round the crossing north-east of it). Idempotent.
void RegisterHostileModeTemplates();

inline constexpr const char* kZombieHud = "ZombieHUD";  // the counters' panel on the HUD

// Zombie mode's kill counters on the HUD, going with the mode's holder.
void BuildZombieHud(engine::GameObject& holder);

}  // namespace content
