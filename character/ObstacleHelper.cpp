/*
 * Probes the scene with two rays, one forward for a steep face and one down for the top behind it,
 * then grades the top by its height above the feet. If either ray finds nothing, the result is an
 * empty Obstacle.
 */
#include "character/ObstacleHelper.h"

#include <limits>
#include <optional>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

using engine::Vector3;

namespace {
// The nearest solid hit of the ray that `accept` takes.
template <class Accept>
std::optional<engine::RaycastHit> NearestSolid(const Vector3& origin, const Vector3& dir, float length, uint32_t mask,
                                               Accept accept) {
    std::optional<engine::RaycastHit> best;
    for (const engine::RaycastHit& h : engine::Physics::RaycastAll(engine::Ray(origin, dir), length, mask)) {
        // Trigger volumes don't block a body, so they are passed over and a solid hit behind them
        // can still win.
        if (h.collider && h.collider->IsTrigger()) continue;
        if (!accept(h)) continue;
        if (!best || h.distance < best->distance) best = h;
    }
    return best;
}
}  // namespace

Obstacle ObstacleHelper::FindObstacle(const Vector3& pos, const Vector3& dirIn, float maxDistance, float maxHeight,
                                      uint32_t layerMask) {
    // A direction too short to normalize becomes zero and ends the search.
    const Vector3 dir = dirIn.Magnitude() < 1e-5f ? Vector3::Zero() : dirIn.Normalized();
    if (dir == Vector3::Zero()) return {};
    const Vector3 up = Vector3::Up();
    // The ray starts 0.5 above pos, so lower ledges are missed. A dot below 0.2 keeps walls and
    // overhangs and rejects walkable slopes.
    auto face = NearestSolid(pos + up * 0.5f, dir, maxDistance, layerMask,
                             [&](const engine::RaycastHit& h) { return Vector3::Dot(h.normal, up) < 0.2f; });
    if (!face) return {};
    // The start lies 0.25 past the face, to come down on the top and not along its edge.
    const Vector3 probe = face->point + dir * 0.25f + up * maxHeight;
    auto top = NearestSolid(probe, Vector3::Down(), maxHeight, engine::Physics::DefaultRaycastLayers,
                            [](const engine::RaycastHit&) { return true; });
    if (!top) return {};
    Obstacle o;
    o.Type = GetType(pos, top->point);
    o.WallPoint = top->point;
    o.WallNormal = face->normal;
    o.Height = top->distance;
    o.Distance = face->distance;
    return o;
}

ObstacleType ObstacleHelper::GetType(const Vector3& ground, const Vector3& wall) {
    if (engine::Physics::Raycast(wall, Vector3::Up(), HeightCharacter)) return ObstacleType::None;
    // Limits are exclusive: a top 1.0 above the feet is already Medium, and one at 3.0 gives None.
    const float h = wall.y - ground.y;
    if (h < HeightObstacleLow) return ObstacleType::ObstacleLow;
    if (h < HeightObstacleMid) return ObstacleType::ObstacleMedium;
    if (h < HeightObstacleHigh) return ObstacleType::ObstacleHigh;
    return ObstacleType::None;
}
