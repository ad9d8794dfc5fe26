#pragma once

class Services;

namespace content {

// Joins the player manager's character models and the combo manager's streaks to their slots.
void JoinPlayerModelsAndCombos(Services& table);

}  // namespace content
