/*
 * Adds a radius to the common collider and supplies the sphere's shape and volume for a given
 * scale.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    // The centre is kept by Collider, so it is set through SetCenter and not in the initialiser
    // list.
    explicit SphereCollider(float radius, const Vector3& center = Vector3::Zero()) : radius_(radius) { SetCenter(center); }
    SphereCollider(const SphereCollider&) = default;

    float Radius() const { return radius_; }
    void SetRadius(float r);

    btCollisionShape* CreateShape(const Vector3& lossyScale, bool forBody) const override;
    float Volume(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
