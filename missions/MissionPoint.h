#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// A placed pose of a boss mission: a start, teleport, exit or spawn point, or an arena way point.
struct MissionPoint {
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::Identity();
};
