/*
 * Derives the six frustum planes from a combined projection and view matrix and tests boxes
 * against them for culling.
 */
#include "engine/render/GeometryUtility.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace engine {
namespace {
Plane FromRow(const Vector4& r) {
    Plane p;
    const Vector3 n{r.x, r.y, r.z};
    const float length = n.Magnitude();
    // A row without a direction gives a default plane, since dividing by its length would not be
    // finite.
    if (length <= 0.0f) return p;
    p.normal = n / length;
    p.distance = r.w / length;
    return p;
}
}  // namespace

GeometryUtility::FrustumPlanes GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    return CalculateFrustumPlanes(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
}

GeometryUtility::FrustumPlanes GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    // A point is inside while -w <= x <= w, so x + w >= 0 gives the left plane as row 3 plus row
    // 0; the others follow alike.
    return {FromRow(r3 + r0), FromRow(r3 - r0), FromRow(r3 + r1), FromRow(r3 - r1), FromRow(r3 + r2), FromRow(r3 - r2)};
}

bool GeometryUtility::TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds) {
    for (const Plane& p : planes) {
        // How far the box extends along the normal: with normal (1, 0, 0) and extents (2, 1, 1)
        // the reach is 2, so a centre 1.5 behind the plane still counts as touching.
        const float reach = std::fabs(p.normal.x) * bounds.extents.x + std::fabs(p.normal.y) * bounds.extents.y +
                            std::fabs(p.normal.z) * bounds.extents.z;
        if (p.GetDistanceToPoint(bounds.center) + reach < 0.0f) return false;
    }
    return true;
}

}  // namespace engine
