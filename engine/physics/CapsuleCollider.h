#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis: direction 0 = X, 1 = Y, 2 = Z. Height is the whole length,
// caps included (never less than twice the radius).
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, int direction = 1, const Vector3& center = Vector3::Zero())
        : radius_(radius), height_(height), direction_(direction) { SetCenter(center); }
    CapsuleCollider(const CapsuleCollider&) = default;

    float Radius() const { return radius_; }
    void SetRadius(float r);
    float Height() const { return height_; }
    void SetHeight(float h);
    int Direction() const { return direction_; }
    void SetDirection(int axis);

    btCollisionShape* CreateShape(const Vector3& lossyScale, bool forBody) const override;
    float Volume(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
