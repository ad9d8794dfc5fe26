#pragma once
#include <vector>

#include "content/HeavyVehicleTemplates.h"

class SpawnInitialVehicles;

namespace content {

struct CityLayout;

// The vehicles standing in the city when the game starts, in the order they are dropped: the
// heavy vehicles and the two-wheelers by the start first (a player reaches them soonest), then a
// car of each kind in turn on each of the city's parking places.
std::vector<PlacedVehicle> StartVehiclePlaces(const CityLayout& city);

// The scene's "StartVehicles": a position child per place, the templates by index, the starter
// weapon's pickup sound; the vehicles of the map's list are marked on it as they come. The
// helicopter's pad is laid at once.
SpawnInitialVehicles* BuildStartVehicles(const CityLayout& city);

}  // namespace content
