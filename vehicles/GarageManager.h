#pragma once
#include <cstdint>

// The garage of the player's main vehicle. For now only the reset of the saved main vehicle,
// which the profile reset calls; the garage itself is built on top of this.
class GarageManager {
public:
    // Deletes the value "MainVehicle".
    static void ClearGarageInfo();
    // The item ID of the main vehicle, stored under "MainVehicle"; 0 when none is chosen.
    static void SetMainVehicle(int32_t itemId);
    static int32_t MainVehicle();
};
