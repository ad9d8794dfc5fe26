#pragma once
#include <cstdint>

#include "engine/math/Vector3.h"

enum class ObstacleType { None = 0, ObstacleLow = 1, ObstacleMedium = 2, ObstacleHigh = 3 };

// What the search found in front of a body; an empty result has every field zero (None).
struct Obstacle {
    ObstacleType Type = ObstacleType::None;
    engine::Vector3 WallPoint;   // the top the body climbs to
    engine::Vector3 WallNormal;  // the normal of the front face
    float Height = 0;            // length of the downward probe from its start to the top
    float Distance = 0;          // from the forward probe's origin to the front face
};

// Finds something to climb over: a steep face in front, then its top from above.
class ObstacleHelper {
public:
    static constexpr float HeightObstacleLow = 1.0f;
    static constexpr float HeightObstacleMid = 1.5f;
    static constexpr float HeightObstacleHigh = 3.0f;
    static constexpr float HeightCharacter = 2.0f;

    static Obstacle FindObstacle(const engine::Vector3& pos, const engine::Vector3& dir, float maxDistance,
                                 float maxHeight, uint32_t layerMask);
    // By the top's height above the feet; None when there is no room to stand on the top.
    static ObstacleType GetType(const engine::Vector3& ground, const engine::Vector3& wall);
};
