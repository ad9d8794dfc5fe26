/*
 * Keeps a joint's settings and turns them into a Bullet constraint between two bodies. Enabling
 * registers the joint with the physics Impl; setters store a value and report the change, but only
 * while a state exists. BuildJoint drops the old constraint, relinks the joint to its bodies and
 * creates a new one through the virtual CreateConstraint. If a body isn't in the world yet, it
 * stops early and the state stays dirty.
 */
#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

// The state pointer and broken flag keep their defaults, so a copy never shares the original's
// constraint.
Joint::Joint(const Joint& o)
    : Component(o),
      connectedBody_(o.connectedBody_),
      anchor_(o.anchor_),
      axis_(o.axis_),
      connectedAnchor_(o.connectedAnchor_),
      autoConfigure_(o.autoConfigure_),
      breakForce_(o.breakForce_),
      breakTorque_(o.breakTorque_),
      enableCollision_(o.enableCollision_) {}

Joint::~Joint() {
    // Find may return null, so a joint can outlive the physics world.
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->RemoveJoint(*this);
}

void Joint::OnEnable() {
    // A broken joint stays out even when enabled again.
    if (!broken_) physics_detail::Current().AddJoint(*this);
}

void Joint::OnDisable() {
    if (auto* impl = physics_detail::Find()) impl->RemoveJoint(*this);
}

void Joint::Rebuild() {
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->JointChanged(*this, true);
}

void Joint::Refresh() {
    if (state_)
        if (auto* impl = physics_detail::Find()) impl->JointChanged(*this, false);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_.Reset(body);
    Rebuild();
}

void Joint::SetAnchor(const Vector3& a) {
    anchor_ = a;
    Rebuild();
}

void Joint::SetAxis(const Vector3& a) {
    axis_ = a;
    Rebuild();
}

void Joint::SetConnectedAnchor(const Vector3& a) {
    connectedAnchor_ = a;
    // Cleared so that BuildJoint takes the origin from this value and not from the pose.
    autoConfigure_ = false;
    Rebuild();
}

void Joint::SetBreakForce(float f) {
    // The threshold is set only in BuildJoint, so a Refresh wouldn't carry it over.
    breakForce_ = f;
    Rebuild();
}

void Joint::SetBreakTorque(float t) {
    breakTorque_ = t;
    Rebuild();
}

void Joint::SetEnableCollision(bool value) {
    enableCollision_ = value;
    Rebuild();
}

}  // namespace engine

namespace engine::physics_detail {
namespace {

// The joint frame in its object's frame: origin at the anchor, x along the axis, y along the
// secondary axis made orthogonal.
btTransform JointFrame(const Joint& j, const Vector3& scale) {
    btVector3 x = Bt(j.Axis());
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = Bt(j.SecondaryAxis());
    // Removes the part of y along x: axis (1,0,0) with secondary (1,1,0) leaves (0,1,0).
    y -= x * x.dot(y);
    if (y.length2() < 1e-10f) {
        // Parallel axes leave nothing, as when Axis() is up and the secondary axis is too. The
        // substitute is picked to lie well away from x.
        y = std::abs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
        y -= x * x.dot(y);
    }
    y.normalize();
    const btVector3 z = x.cross(y);
    // The constructor takes rows, so the three axes end up as columns.
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    // Body frames carry no scale, so it goes into the anchor: 0.5 at scale 2 sits at 1.
    return btTransform(basis, Bt(Vector3::Scale(scale, j.Anchor())));
}

}  // namespace

void Impl::RemoveConstraint(JointState& j) {
    if (!j.constraint) return;
    // The world holds a raw pointer, so the constraint must leave it before being freed.
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
}

void Impl::BuildJoint(JointState& j) {
    RemoveConstraint(j);
    j.dirty = true;
    Joint& joint = *j.joint;
    auto* own = joint.GetComponent<Rigidbody>();
    if (!own) Log::Warning("Joint on '" + joint.gameObject().Name() + "' needs a Rigidbody on the same object");
    BodyState* a = own ? own->State() : nullptr;
    Rigidbody* connected = joint.ConnectedBody();
    BodyState* b = connected ? connected->State() : nullptr;
    // Old links go before new ones are added, so a body that changes sides stays listed.
    if (j.a && j.a != a) std::erase(j.a->joints, &j);
    if (j.b && j.b != b) std::erase(j.b->joints, &j);
    j.a = a;
    j.b = b;
    if (a && std::find(a->joints.begin(), a->joints.end(), &j) == a->joints.end()) a->joints.push_back(&j);
    if (b && std::find(b->joints.begin(), b->joints.end(), &j) == b->joints.end()) b->joints.push_back(&j);
    // A kinematic body left out of the world for having nothing solid joins it now.
    for (BodyState* s : {a, b})
        if (s && s->body && !s->inWorld && !s->dirty) {
            s->dirty = true;
            topologyDirty = true;
        }
    // Waits until both bodies are in the simulation.
    if (!a || !a->inWorld || (connected && (!b || !b->inWorld)) || a == b) return;

    const Transform& ta = own->transform();
    const btTransform objA = Bt(ta.Position(), ta.Rotation());
    const btTransform frameAObj = JointFrame(joint, ta.LossyScale());
    const btTransform frameAWorld = objA * frameAObj;
    btTransform objB = btTransform::getIdentity();
    if (b) {
        const Transform& tb = connected->transform();
        objB = Bt(tb.Position(), tb.Rotation());
    }
    // Captured once and kept across rebuilds; otherwise a rebuild in a strained pose would make
    // that the rest pose.
    if (!j.haveConnectedFrame) {
        j.connectedFrame = objB.inverse() * frameAWorld;
        if (!joint.AutoConfigureConnectedAnchor()) {
            const Vector3 s = b ? connected->transform().LossyScale() : Vector3::One();
            // Only the origin is replaced; the orientation still comes from the pose. Without a
            // connected body the anchor is a world position.
            j.connectedFrame.setOrigin(Bt(Vector3::Scale(s, joint.ConnectedAnchor())));
        }
        j.haveConnectedFrame = true;
    }
    // Bullet's bodies sit in their principal frames, so object-space frames are converted.
    const btTransform frameA = a->principal.inverse() * frameAObj;
    const btTransform frameB = b ? b->principal.inverse() * j.connectedFrame : j.connectedFrame;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    j.constraint.reset(joint.CreateConstraint(*a->body, bodyB, frameA, frameB));
    if (!j.constraint) return;
    // Bullet has one impulse threshold, so the smaller limit rules: 500 over a 0.02 s step gives
    // 10.
    const float limit = std::min(joint.BreakForce(), joint.BreakTorque());
    if (std::isfinite(limit)) j.constraint->setBreakingImpulseThreshold(std::max(0.0f, limit) * lastDt);
    world.addConstraint(j.constraint.get(), b && !joint.EnableCollision());
    a->body->activate(true);
    if (b) b->body->activate(true);
    j.dirty = false;
}

}  // namespace engine::physics_detail
