#pragma once
#include "engine/core/GameObject.h"

namespace content {

inline constexpr const char* kCollectionsContainer = "Collections";

// The city's collectibles: two of each set on sidewalks round the city, each kept by a respawner
// under "Collections" below `parent` (the stash lists the respawners, so each wakes with its sector).
// Velmora is a gold cube, Orvanta a blue ball, Ormelo a violet drum. The collectibles manager
// takes the container. Call before the stash lists its objects.
void BuildCollectibles(engine::GameObject& parent);

}  // namespace content
