#pragma once
#include "engine/core/Transform.h"

namespace content {

// The helicopter's, the tank's and the mech's control panels under the HUD's "Controls" (the
// panel switch shows them by their kind): a line of keys, the guns' reload indicator and a
// Get-Out button that shows once the boarding has played; the mech's also has its turn buttons.
void BuildHeavyVehiclePanels(engine::Transform& controls);

}  // namespace content
