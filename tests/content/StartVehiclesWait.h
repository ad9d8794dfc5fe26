#pragma once
#include "vehicles/SpawnInitialVehicles.h"

namespace testing_support {

// The game scene's parked vehicles come one a second after it starts; a scenario that needs one
// waits for the list with FramesUntil(20, 0.05f, StartVehiclesPlaced).
inline bool StartVehiclesPlaced() {
    SpawnInitialVehicles* start = SpawnInitialVehicles::Instance();
    return !start || start->Done();
}

}  // namespace testing_support
