#pragma once

// The player's saved outfit. For now only the reset of the saved loadout, which the profile
// reset calls; loading and saving the loadout are built on top of this.
class PlayerStoreProfile {
public:
    // Deletes the value "Loadout".
    static void ClearLoadout();
};
