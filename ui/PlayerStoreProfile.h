#pragma once
#include "ui/Loadout.h"

// The player's saved outfit, stored under "Loadout".
class PlayerStoreProfile {
public:
    // The loadout in memory (read on first use).
    static Loadout& CurrentLoadout();
    // Reads the stored loadout; a missing or unreadable one gives a warning and a new, empty one.
    static void LoadLoadout();
    static void SaveLoadout();
    // Deletes the value "Loadout".
    static void ClearLoadout();
};
