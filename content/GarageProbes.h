#pragma once
#include "engine/play/Probes.h"

namespace content {

// The garage: its vehicle, what stands in it, and the shop's button that brings the vehicle back.
void AddGarageProbes(engine::play::ProbeRegistry& registry);

}  // namespace content
