#pragma once
#include "engine/play/Probes.h"

namespace content {

// The quests' dialog, the HUD badges and the follow-us page (listed in docs/playing.md).
void AddQuestExtrasProbes(engine::play::ProbeRegistry& r);

}  // namespace content
