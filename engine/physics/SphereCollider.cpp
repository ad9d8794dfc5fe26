/*
 * Builds the Bullet sphere and computes the volume from the radius times the largest absolute
 * scale component.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
namespace {
float MaxAbs(const Vector3& s) { return std::max(std::abs(s.x), std::max(std::abs(s.y), std::abs(s.z))); }
}  // namespace

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(const Vector3& scale, bool) const {
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; the floor keeps a zero radius or scale from making
    // an empty shape. Volume has no such floor.
    return new btSphereShape(std::max(1e-4f, std::abs(radius_) * MaxAbs(scale)));
}

float SphereCollider::Volume(const Vector3& scale) const {
    const float r = std::abs(radius_) * MaxAbs(scale);
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

}  // namespace engine
