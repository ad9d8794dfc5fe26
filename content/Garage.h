#pragma once
#include "engine/math/Vector3.h"

namespace content {

struct CityLayout;

// Where the garage's vehicle stands: in a carport on the sidewalk south of the start's east-west
// street, east of the metro entrance and the two-wheelers, facing east.
engine::Vector3 GarageVehiclePlace();

// The carport with its trigger, the respawn point of the main vehicle in it and the garage
// manager joined to both; the stored main vehicle is spawned there once the scene starts.
void BuildGarage(const CityLayout& city);

}  // namespace content
