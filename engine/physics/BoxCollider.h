/*
 * A box-shaped Collider that adds only a size to the base settings; the base asks it for a shape
 * and a volume whenever it needs them at a scale.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vector3& size, const Vector3& center = Vector3::Zero()) : size_(size) { SetCenter(center); }
    BoxCollider(const BoxCollider&) = default;

    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& s);

    btCollisionShape* CreateShape(const Vector3& lossyScale, bool forBody) const override;
    float Volume(const Vector3& lossyScale) const override;

private:
    Vector3 size_ = Vector3::One();
};

}  // namespace engine
