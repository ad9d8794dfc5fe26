#pragma once
#include "engine/play/Probes.h"

namespace content {

// The slot dialog's, the progress pages', the cheats panel's and the world health bars' probes
// (listed in docs/playing.md).
void AddShopPagesProbes(engine::play::ProbeRegistry& r);

}  // namespace content
