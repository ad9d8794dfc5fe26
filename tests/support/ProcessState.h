#pragma once
#include "engine/core/ProcessState.h"

namespace testing_support {

// Puts every process-wide object a test may have touched back to a fresh start: each registers
// its own reset with engine::ProcessState (the per-process profile and registry objects are
// dropped, the preference store is an empty one in memory, the simulated device, clock and
// resource overrides are the defaults, the log is empty). Scene-object managers need nothing:
// they go with their World. The world fixture runs it before each test.
inline void ResetProcessState() { engine::ProcessState::Reset(); }

}  // namespace testing_support
