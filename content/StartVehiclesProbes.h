#pragma once
#include "engine/play/Probes.h"

namespace content {

// The start vehicles' probes (listed in docs/playing.md).
void AddStartVehiclesProbes(engine::play::ProbeRegistry& r);

}  // namespace content
