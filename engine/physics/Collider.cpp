/*
 * Links a collider component to the physics world. Enabling registers it, disabling or destroying
 * removes it, and setting changes are passed on only while state_ is set. Queries use that state
 * when present. Most calls use Find and do nothing without a world; only OnEnable uses Current.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// state_ is not copied and stays null, so two colliders never share one simulation state.
Collider::Collider(const Collider& other)
    : Behaviour(other), center_(other.center_), isTrigger_(other.isTrigger_), material_(other.material_) {}

// The derived part is already destroyed here, so RemoveCollider must not call CreateShape or
// Volume on this collider.
Collider::~Collider() {
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->RemoveCollider(*this);
}

void Collider::OnEnable() { physics_detail::Current().AddCollider(*this); }

void Collider::OnDisable() {
    if (auto* impl = physics_detail::Find()) impl->RemoveCollider(*this);
}

void Collider::OnTransformParentChanged() {
    if (auto* impl = physics_detail::Find()) impl->HierarchyChanged(gameObject());
}

void Collider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool value) {
    // An unchanged value returns early, sparing a shape rebuild.
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& m) {
    material_ = m;
    if (!state_) return;
    if (auto* impl = physics_detail::Find()) impl->MaterialChanged(*this);
}

void Collider::ShapeChanged() {
    if (!state_) return;
    if (auto* impl = physics_detail::Find()) impl->ColliderChanged(*this, true);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Once resolved, the stored owner is the answer, and no owner means static.
    if (state_ && state_->resolved) return state_->owner ? state_->owner->rb : nullptr;
    // The climb starts at the collider's own object and passes over disabled bodies.
    for (const Transform* t = &transform(); t; t = t->Parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::GetBounds() const {
    if (!state_) return Bounds();
    auto* impl = physics_detail::Find();
    if (!impl) return Bounds();
    Vector3 p;
    Quaternion q;
    impl->WorldPose(*this, p, q);
    // A temporary shape made only for measuring; the unique_ptr frees it on return.
    std::unique_ptr<btCollisionShape> shape(CreateShape(transform().LossyScale(), false));
    if (!shape) return Bounds(p, Vector3::Zero());
    btVector3 mn, mx;
    shape->getAabb(physics_detail::Bt(p, q), mn, mx);
    return Bounds::FromMinMax(physics_detail::En(mn), physics_detail::En(mx));
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& position) const { return GetBounds().ClosestPoint(position); }

// ---- small records ----

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
    // The mode with the greater enum value wins, so swapping the two sides changes nothing, but
    // reordering the enumerators would. Values 0.2 and 0.6 give 0.12 multiplied and 0.4 averaged.
    switch (std::max(ma, mb)) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        case PhysicMaterialCombine::Average: break;
    }
    return (a + b) * 0.5f;
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

// The Ref is tested on each call, so a Collision kept after the other collider is gone answers
// null.
GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? &collider->transform() : nullptr; }
int Collision::Layer() const { return collider ? collider->gameObject().Layer() : -1; }

}  // namespace engine
