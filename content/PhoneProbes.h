#pragma once
#include "engine/play/Probes.h"

namespace content {

// The phone's and the phone jobs' probes (listed in docs/playing.md).
void AddPhoneProbes(engine::play::ProbeRegistry& r);

}  // namespace content
