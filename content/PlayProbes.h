#pragma once
#include "engine/play/Probes.h"

namespace content {

// The game's probes for playtests (content is the one folder that knows every subsystem): the
// player, the camera, pause, the weapon, the quests, vehicles, the crosshair. Each reads the
// current World when asked; "none" where there is nothing to read. Listed in docs/playing.md.
const engine::play::ProbeRegistry& PlayProbes();

}  // namespace content
