/*
 * Builds the Bullet box and computes its volume from the size setting and the world scale; a new
 * size goes through ShapeChanged so a live shape is rebuilt.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

void BoxCollider::SetSize(const Vector3& s) {
    size_ = s;
    ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(const Vector3& scale, bool) const {
    const Vector3 half{std::abs(size_.x * scale.x) * 0.5f, std::abs(size_.y * scale.y) * 0.5f, std::abs(size_.z * scale.z) * 0.5f};
    auto* shape = new btBoxShape(physics_detail::Bt(half));
    // The margin lies inside the box: keep it below the smallest half size.
    const float smallest = std::min(half.x, std::min(half.y, half.z));
    // A half size of 0.5 keeps the 0.04 margin; a thin box with 0.05 gets 0.025.
    shape->setMargin(std::max(0.0f, std::min(0.04f, smallest * 0.5f)));
    return shape;
}

float BoxCollider::Volume(const Vector3& scale) const {
    return std::abs(size_.x * scale.x * size_.y * scale.y * size_.z * scale.z);
}

}  // namespace engine
