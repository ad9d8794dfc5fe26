#pragma once
#include "engine/play/Probes.h"

namespace content {

// The hostile modes' and the collectibles' probes (listed in docs/playing.md).
void AddModeProbes(engine::play::ProbeRegistry& r);

}  // namespace content
