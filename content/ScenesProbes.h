#pragma once
#include "engine/play/Probes.h"

namespace content {

// Probes of the cutscenes and the metro (part of PlayProbes()).
void AddSceneProbes(engine::play::ProbeRegistry& r);

}  // namespace content
