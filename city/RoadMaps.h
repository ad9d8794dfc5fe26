#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "city/RoadMapPoint.h"

// The maps the game scene ships (list assets under resources/).
inline constexpr const char* kCarsRoadMapResource = "RoadMaps/Cars";
inline constexpr const char* kPedestriansRoadMapResource = "RoadMaps/Pedestrians";

// Makes a map safe to walk: a link whose index is outside the list, that points at its own point,
// or that points at a point without links is dropped (repeated until none is left), and a lane
// count below 1 becomes 1. Logs one error naming the map when anything was mended; returns the
// number of links dropped.
int ValidateRoadMap(RoadMap& map, std::string_view name);

// The map of a text resource, read once per World and validated. A missing or broken resource
// gives an empty map (logged by the list-asset reader).
std::shared_ptr<RoadMap> LoadRoadMap(const std::string& resource);
