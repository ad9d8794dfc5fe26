#pragma once
#include "engine/play/Probes.h"

namespace content {

// Where the player's body is while he drives, and which control panel shows (docs/playing.md).
void AddSeatProbes(engine::play::ProbeRegistry& r);

}  // namespace content
