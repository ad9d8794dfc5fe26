/*
 * Tests a ray against the box by intersecting the parameter ranges in which it lies between each
 * axis's two faces; the start of the shared range becomes the distance.
 */
#include "engine/math/Bounds.h"

#include <cmath>
#include <utility>

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slabs.
    float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
    Vector3 mn = Min(), mx = Max();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // A nearly parallel ray never usefully crosses these faces, so only its origin decides,
        // without dividing by almost zero.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float inv = 1.0f / d;
        float t0 = (mn[i] - o) * inv, t1 = (mx[i] - o) * inv;
        // A negative direction meets the max face first; swapping keeps t0 as the entry.
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tmin) tmin = t0;
        if (t1 < tmax) tmax = t1;
        if (tmin > tmax) {
            distance = 0.0f;
            return false;
        }
    }
    // The whole box lies behind the origin.
    if (tmax < 0.0f) {
        distance = 0.0f;
        return false;
    }
    distance = tmin;
    return true;
}

}  // namespace engine
