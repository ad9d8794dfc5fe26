#pragma once
#include "content/CityLayout.h"

class TrafficManager;

namespace content {

// The traffic's first life in the game scene: the road maps on the TrafficManager, a traffic
// light pair at every crossroad of the car map (one light for the north-south approaches, its
// opposite for east-west; red switches on lane blockers before the crossing), and
// the traffic's templates: civilian cars driven by a pooled TrafficDriver and the city's pedestrians.
void BuildCityTraffic(TrafficManager& traffic, const CityLayout& city);
// The police chase driver: an Autopilot with its navigation agent on a child.
void RegisterAutopilotTemplate();

inline constexpr const char* kTrafficDriverTemplate = "TrafficDriver";
inline constexpr const char* kAutopilotTemplate = "Autopilot";  // the police chase driver

}  // namespace content
