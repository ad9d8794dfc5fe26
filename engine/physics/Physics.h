#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// The scene queries and global settings of the current World's physics. Every query sees the
// transforms as they are at the call (moved objects are synced first), reports trigger colliders
// too (callers filter on Collider::IsTrigger), and skips colliders the cast starts inside
// (a ray or sphere cast that begins inside a collider does not report it; mesh faces are
// reported from both sides). Distances are world units; an infinite distance is allowed.
class Physics {
public:
    static constexpr float kInfinity = 3.402823466e+38f;
    // Every layer but "Ignore Raycast".
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    static Vector3 Gravity();
    static void SetGravity(const Vector3& g);
    // Colliders of the two layers neither touch nor raise events with each other.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Pushes moved transforms to the simulation now (queries do this by themselves).
    static void SyncTransforms();

    // Nearest hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers);
    // Every hit, in no particular order (callers sort).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              uint32_t layerMask = DefaultRaycastLayers);
    // Up to results.size() hits, in no particular order; returns how many were written.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = kInfinity,
                               uint32_t layerMask = DefaultRaycastLayers);
    // The nearest hit on the segment from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         uint32_t layerMask = DefaultRaycastLayers);
    static bool Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask = DefaultRaycastLayers);

    // A sphere of `radius` swept along the ray; distance is how far its centre travelled.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                           uint32_t layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = kInfinity,
                                                 uint32_t layerMask = DefaultRaycastLayers);

    // Colliders touching or inside the volume, each once, in no particular order.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, uint32_t layerMask = AllLayers);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::Identity(),
                                             uint32_t layerMask = AllLayers);
    // The capsule between the centres of its two end spheres.
    static std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                                 uint32_t layerMask = AllLayers);
    static bool CheckSphere(const Vector3& position, float radius, uint32_t layerMask = DefaultRaycastLayers);
};

}  // namespace engine
