/*
 * Keeps a body's settings in its own fields and passes them to a Bullet body while the component
 * has simulation state. Setters store the value first, then notify the physics world only if
 * state_ is set, so settings made earlier wait in the fields. Velocity, force and sleep calls go
 * through Live(), which may sync a newly added body into the simulation first. Forces do nothing
 * without a live body or on a kinematic one, while velocity reads fall back to the stored values.
 * Pose calls go through the Transform, not Bullet.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"

namespace engine {
namespace {
using physics_detail::Bt;
using physics_detail::En;

// The body in the simulation; one added since the last sync is built first, so a push given
// right after it was made is not lost.
btRigidBody* Live(physics_detail::BodyState* s) {
    // Syncs only when the body is not in the world and is marked dirty, so ordinary calls skip it.
    // Const getters that come through here can therefore trigger a sync too.
    if (s && !s->inWorld && s->dirty)
        if (auto* impl = physics_detail::Find()) impl->Sync();
    // Checked again because the sync may not have put the body in the world; callers must handle
    // null.
    return s && s->inWorld ? s->body.get() : nullptr;
}

// World-space inertia tensor, R * D * R^T, where D is the inverse of Bullet's stored inverse
// diagonal. An inverse of 0 means the axis cannot be turned and stays 0 instead of dividing by
// zero: (0.5, 0, 0.25) gives (2, 0, 4).
btMatrix3x3 WorldInertia(const btRigidBody& body) {
    const btVector3 inv = body.getInvInertiaDiagLocal();
    const btVector3 diag(inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0, inv.z() ? 1 / inv.z() : 0);
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    return r.scaled(diag) * r.transpose();
}
}  // namespace

// Copies settings only. state_ and the stored velocities are left out, so the copy does not share
// the source's simulation body.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      constraints_(o.constraints_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      sleepThreshold_(o.sleepThreshold_),
      customCom_(o.customCom_),
      customInertia_(o.customInertia_),
      customInertiaRotation_(o.customInertiaRotation_),
      centerOfMass_(o.centerOfMass_),
      inertiaTensor_(o.inertiaTensor_),
      inertiaRotation_(o.inertiaRotation_) {}

// state_ is still set if the body was not removed earlier. Find() may return null, in which case
// there is nothing to remove it from.
Rigidbody::~Rigidbody() {
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->RemoveBody(*this);
}

void Rigidbody::OnEnable() { physics_detail::Current().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (auto* impl = physics_detail::Find()) impl->RemoveBody(*this);
}

void Rigidbody::OnTransformParentChanged() {
    if (auto* impl = physics_detail::Find()) impl->HierarchyChanged(gameObject());
}

// Used by the mass, centre of mass and inertia setters, which need BodyChanged; drag, gravity,
// constraints and the sleep threshold go through BodyFlagsChanged instead.
void Rigidbody::PropsChanged() {
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->BodyChanged(*this);
}

void Rigidbody::SetMass(float m) {
    // Keeps the mass above zero, since Bullet treats a mass of 0 as a static body.
    mass_ = std::max(1e-7f, m);
    PropsChanged();
}

void Rigidbody::SetDrag(float d) {
    drag_ = std::max(0.0f, d);
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->BodyFlagsChanged(*this);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->BodyFlagsChanged(*this);
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->BodyFlagsChanged(*this);
}

void Rigidbody::SetIsKinematic(bool value) {
    // Returning early here keeps a repeated call with the same value from wiping the velocities
    // below.
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    StoreVelocities(Vector3::Zero(), Vector3::Zero());
    if (!state_) return;
    // Uses the body directly instead of Live(), so the speeds are cleared even if it is built but
    // not in the world.
    if (btRigidBody* b = state_->body.get()) {
        b->setLinearVelocity({0, 0, 0});
        b->setAngularVelocity({0, 0, 0});
    }
    if (auto* impl = physics_detail::Find()) impl->BodyFlagsChanged(*this);
}

void Rigidbody::SetConstraints(uint32_t flags) {
    // Drops bits outside the known freeze flags.
    constraints_ = flags & kFreezeAll;
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->BodyFlagsChanged(*this);
}

void Rigidbody::SetMaxAngularVelocity(float w) {
    maxAngularVelocity_ = std::max(0.0f, w);
    if (state_) state_->maxAngular = maxAngularVelocity_;
}

void Rigidbody::SetSleepThreshold(float e) {
    sleepThreshold_ = std::max(0.0f, e);
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->BodyFlagsChanged(*this);
}

// ---- velocities ----

Vector3 Rigidbody::Velocity() const {
    if (btRigidBody* b = Live(state_)) return En(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (isKinematic_) return;
    // Stored as well as sent, so Velocity() can still answer when there is no live body.
    velocity_ = v;
    if (btRigidBody* b = Live(state_)) {
        b->setLinearVelocity(Bt(v));
        // Setting a velocity does not wake a Bullet body by itself. A zero velocity leaves a
        // sleeping body asleep.
        if (v.SqrMagnitude() > 0) b->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* b = Live(state_)) return En(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (isKinematic_) return;
    Vector3 clamped = w;
    // Shortens the vector but keeps its axis: with a limit of 7, (0, 30, 40) has length 50 and
    // becomes (0, 4.2, 5.6).
    if (clamped.Magnitude() > maxAngularVelocity_) clamped = clamped.Normalized() * maxAngularVelocity_;
    angularVelocity_ = clamped;
    if (btRigidBody* b = Live(state_)) {
        b->setAngularVelocity(Bt(clamped));
        if (clamped.SqrMagnitude() > 0) b->activate(true);
    }
}

Vector3 Rigidbody::LocalVelocity() const { return transform().InverseTransformDirection(Velocity()); }
void Rigidbody::SetLocalVelocity(const Vector3& v) { SetVelocity(transform().TransformDirection(v)); }
Vector3 Rigidbody::LocalAngularVelocity() const { return transform().InverseTransformDirection(AngularVelocity()); }
void Rigidbody::SetLocalAngularVelocity(const Vector3& w) { SetAngularVelocity(transform().TransformDirection(w)); }

Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    // Linear velocity plus spin about the centre of mass, v + w x r. With v = 0, w = (0, 0, 2) and
    // r = (3, 0, 0) the point moves at (0, 6, 0).
    return Velocity() + Vector3::Cross(AngularVelocity(), p - WorldCenterOfMass());
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& local) const {
    return GetPointVelocity(transform().TransformPoint(local));
}

// ---- mass properties ----

Vector3 Rigidbody::CenterOfMass() const {
    // A custom value wins, and the stored one also serves until a body is built. Otherwise the
    // computed origin is divided by the scale to return to unscaled local units: 3 at scale 2
    // gives 1.5, and a zero scale gives 0.
    if (customCom_ || !state_ || !state_->body) return centerOfMass_;
    const Vector3 s = state_->scale;
    const Vector3 o = En(state_->principal.getOrigin());
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(o.x, s.x), div(o.y, s.y), div(o.z, s.z)};
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    centerOfMass_ = local;
    customCom_ = true;
    PropsChanged();
}

void Rigidbody::ResetCenterOfMass() {
    customCom_ = false;
    PropsChanged();
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (btRigidBody* b = Live(state_)) return En(b->getCenterOfMassPosition());
    return transform().TransformPoint(CenterOfMass());
}

Vector3 Rigidbody::InertiaTensor() const {
    if (customInertia_ || !state_ || !state_->body) return inertiaTensor_;
    const btVector3 inv = state_->body->getInvInertiaDiagLocal();
    if (isKinematic_) return inertiaTensor_;
    return {inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0, inv.z() ? 1 / inv.z() : 0};
}

void Rigidbody::SetInertiaTensor(const Vector3& d) {
    // Negative components become 0.
    inertiaTensor_ = Vector3::Max(d, Vector3::Zero());
    customInertia_ = true;
    PropsChanged();
}

Quaternion Rigidbody::InertiaTensorRotation() const {
    if (customInertiaRotation_ || !state_ || !state_->body) return inertiaRotation_;
    return En(state_->principal.getRotation());
}

void Rigidbody::SetInertiaTensorRotation(const Quaternion& q) {
    inertiaRotation_ = q.Normalized();
    customInertiaRotation_ = true;
    PropsChanged();
}

void Rigidbody::ResetInertiaTensor() {
    customInertia_ = false;
    customInertiaRotation_ = false;
    PropsChanged();
}

// ---- pose ----

Vector3 Rigidbody::Position() const { return transform().Position(); }
Quaternion Rigidbody::Rotation() const { return transform().Rotation(); }
// Moves the Transform at once, so Position() reads the new value straight away; Bullet gets it
// when the physics step pushes moved transforms.
void Rigidbody::MovePosition(const Vector3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const Quaternion& q) { transform().SetRotation(q); }

void Rigidbody::Sleep() {
    if (btRigidBody* b = Live(state_); b && !isKinematic_) {
        b->setLinearVelocity({0, 0, 0});
        b->setAngularVelocity({0, 0, 0});
        // The forced call sets the state even where Bullet's ordinary setter would refuse, as on a
        // body with deactivation disabled.
        b->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Live(state_); b && !isKinematic_) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Live(state_);
    return b && !isKinematic_ && b->getActivationState() == ISLAND_SLEEPING;
}

// ---- forces ----

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    btRigidBody* b = Live(state_);
    if (!b || isKinematic_) return;
    b->activate(true);
    const btVector3 v = Bt(f);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(v); break;
        // Multiplying by the mass cancels Bullet's division by it, so the result does not depend
        // on mass. VelocityChange does the same for impulses.
        case ForceMode::Acceleration: b->applyCentralForce(v * mass_); break;
        case ForceMode::Impulse: b->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(v * mass_); break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(transform().TransformDirection(f), mode); }

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    btRigidBody* b = Live(state_);
    if (!b || isKinematic_) return;
    b->activate(true);
    const btVector3 v = Bt(t);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(v); break;
        // The angular counterpart of multiplying by mass: the world inertia cancels the inverse
        // inertia Bullet applies.
        case ForceMode::Acceleration: b->applyTorque(WorldInertia(*b) * v); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
        // Adds to the spin directly, so no inertia is needed. The angular factor is applied by
        // hand here, so an axis with factor 0 gains nothing.
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + v * b->getAngularFactor()); break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) { AddTorque(transform().TransformDirection(t), mode); }

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& worldPosition, ForceMode mode) {
    btRigidBody* b = Live(state_);
    if (!b || isKinematic_) return;
    b->activate(true);
    // Bullet expects the offset from the centre of mass in world axes, not a world point.
    const btVector3 rel = Bt(worldPosition) - b->getCenterOfMassPosition();
    const btVector3 v = Bt(f);
    switch (mode) {
        case ForceMode::Force: b->applyForce(v, rel); break;
        case ForceMode::Acceleration: b->applyForce(v * mass_, rel); break;
        case ForceMode::Impulse: b->applyImpulse(v, rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(v * mass_, rel); break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier, ForceMode mode) {
    btRigidBody* b = Live(state_);
    if (!b || isKinematic_) return;
    const Vector3 com = En(b->getCenterOfMassPosition());
    // Lowering the origin tilts the push upwards. It affects direction only, as the distance below
    // is measured from the real position.
    const Vector3 origin = position - Vector3(0, upwardsModifier, 0);
    const Vector3 d = com - origin;
    const float distance = (com - position).Magnitude();
    if (radius > 0 && distance > radius) return;
    // Fades linearly to 0 at the radius; a radius of 0 or less means full force at any distance.
    // With force 100, radius 10, upwardsModifier 3 and the centre of mass 4 along x from the
    // blast, falloff is 0.6 and direction (0.8, 0.6, 0), giving (48, 36, 0).
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    Vector3 dir = d.Normalized();
    // A centre of mass exactly on the lowered origin has no direction, so it is pushed straight
    // up.
    if (dir.SqrMagnitude() == 0) dir = Vector3::Up();
    AddForce(dir * (force * falloff), mode);
}

}  // namespace engine
