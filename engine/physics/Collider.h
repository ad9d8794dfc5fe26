#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderState;
}

// Base of the collider components. A collider belongs to the nearest enabled Rigidbody on its
// object or above it (its shape becomes part of that body); without one it is static. Switching
// it off (SetEnabled(false), deactivating or destroying its object) takes it out of the
// simulation at once and raises no trigger or collision exit; see docs/physics.md.
class Collider : public Behaviour {
public:
    Collider() = default;
    Collider(const Collider& other);  // settings only: the copy makes its own Bullet objects
    ~Collider() override;

    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& c);
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    const PhysicMaterial& Material() const { return material_; }
    // Contacts made from the next step on use it; points already made keep what they had.
    void SetMaterial(const PhysicMaterial& m);

    // The body this collider belongs to (nearest enabled Rigidbody on this object or above), or null.
    Rigidbody* AttachedRigidbody() const;
    // World-space axis-aligned bounds; empty (zero size at the origin) while the collider is off.
    Bounds GetBounds() const;
    Vector3 ClosestPointOnBounds(const Vector3& position) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    // ---- engine use ----
    // A new Bullet shape for this collider at the given world scale (centre not applied).
    virtual btCollisionShape* CreateShape(const Vector3& lossyScale, bool forBody) const = 0;
    // Volume at the given scale, to share a body's mass between its colliders.
    virtual float Volume(const Vector3& lossyScale) const = 0;
    physics_detail::ColliderState* State() const { return state_; }
    void SetState(physics_detail::ColliderState* s) { state_ = s; }

protected:
    void ShapeChanged();  // size values changed: rebuild the Bullet shape

private:
    Vector3 center_;
    bool isTrigger_ = false;
    PhysicMaterial material_;
    physics_detail::ColliderState* state_ = nullptr;
};

}  // namespace engine
