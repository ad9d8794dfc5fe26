/*
 * Builds the Bullet capsule and its volume from radius, height and axis. Both go through Scaled,
 * so shape and mass share agree on the same clamped dimensions. Setters store the value and call
 * ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
namespace {
// Radius and whole height at a scale: the radius takes the larger of the two cross axes.
void Scaled(float radius, float height, int dir, const Vector3& s, float& r, float& h) {
    const float ax = std::abs(s.x), ay = std::abs(s.y), az = std::abs(s.z);
    const float along = dir == 0 ? ax : dir == 2 ? az : ay;
    const float across = dir == 0 ? std::max(ay, az) : dir == 2 ? std::max(ax, ay) : std::max(ax, az);
    // The defaults 0.5 and 2 along Y at scale (2, 1, 1) give r = 1 and h = 2: a sphere. The small
    // floor keeps the radius above zero.
    r = std::max(1e-4f, std::abs(radius) * across);
    h = std::max(2 * r, std::abs(height) * along);
}
}  // namespace

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

btCollisionShape* CapsuleCollider::CreateShape(const Vector3& scale, bool) const {
    float r, h;
    Scaled(radius_, height_, direction_, scale, r, h);
    // Bullet takes the length between the cap centres, not the whole height; Scaled ensures it is
    // not negative.
    const float cylinder = h - 2 * r;
    switch (direction_) {
        case 0: return new btCapsuleShapeX(r, cylinder);
        case 2: return new btCapsuleShapeZ(r, cylinder);
        default: return new btCapsuleShape(r, cylinder);
    }
}

float CapsuleCollider::Volume(const Vector3& scale) const {
    float r, h;
    Scaled(radius_, height_, direction_, scale, r, h);
    return Mathf::PI * r * r * (h - 2 * r) + 4.0f / 3.0f * Mathf::PI * r * r * r;
}

}  // namespace engine
