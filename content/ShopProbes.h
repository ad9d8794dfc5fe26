#pragma once
#include "engine/play/Probes.h"

namespace content {

// The shop screen's and the preview's probes (listed in docs/playing.md).
void AddShopProbes(engine::play::ProbeRegistry& r);

}  // namespace content
