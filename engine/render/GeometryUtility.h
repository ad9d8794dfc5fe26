#pragma once
#include <array>
#include <span>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"

namespace engine {

class Camera;

// Frustum culling helpers. Plane normals point into the frustum.
class GeometryUtility {
public:
    // Left, right, bottom, top, near, far.
    using FrustumPlanes = std::array<Plane, 6>;

    static FrustumPlanes CalculateFrustumPlanes(const Camera& camera);
    // From a world-to-clip matrix (projection * world-to-camera), clip z in [-w, w].
    static FrustumPlanes CalculateFrustumPlanes(const Matrix4x4& worldToProjection);
    // True when the box is inside or crosses every plane; conservative near the frustum's edges
    // (a box beyond a corner but on the inner side of every plane counts as visible).
    static bool TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds);
};

}  // namespace engine
