/*
 * Drives Bullet's hinge constraint about the joint's x axis, with degrees outside and radians
 * inside. Setters store a value and Refresh; ApplySettings writes limits and motor to new and live
 * constraints alike, so each of its branches must also switch its feature off explicitly.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
namespace {
// Bullet turns a hinge about its frame's z axis; ours turns about x.
btTransform ZAlongX(const btTransform& f) {
    // The columns are y, z, x: the new z is the old x, and the cyclic order keeps the frame
    // right-handed.
    const btMatrix3x3 m(0, 0, 1, 1, 0, 0, 0, 1, 0);
    return btTransform(f.getBasis() * m, f.getOrigin());
}
}  // namespace

void HingeJoint::SetUseLimits(bool value) {
    useLimits_ = value;
    Refresh();
}

void HingeJoint::SetLimits(const JointLimits& l) {
    limits_ = l;
    Refresh();
}

void HingeJoint::SetUseMotor(bool value) {
    useMotor_ = value;
    Refresh();
}

void HingeJoint::SetMotor(const JointMotor& m) {
    motor_ = m;
    Refresh();
}

float HingeJoint::Angle() const {
    auto* s = State();
    if (!s || !s->constraint) return 0;
    auto* h = static_cast<btHingeConstraint*>(s->constraint.get());
    return h->getHingeAngle() * Mathf::Rad2Deg;
}

btTypedConstraint* HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& fa, const btTransform& fb) const {
    auto* h = new btHingeConstraint(a, b, ZAlongX(fa), ZAlongX(fb), false);
    ApplySettings(*h);
    return h;
}

void HingeJoint::ApplySettings(btTypedConstraint& c) const {
    auto& h = static_cast<btHingeConstraint&>(c);
    if (useLimits_) {
        const float lo = Mathf::Clamp(limits_.min, -180.0f, 180.0f) * Mathf::Deg2Rad;
        const float hi = Mathf::Clamp(limits_.max, -180.0f, 180.0f) * Mathf::Deg2Rad;
        h.setLimit(lo, hi, 0.9f, 0.3f, 1.0f - Mathf::Clamp01(limits_.bounciness) * 0.5f);
    } else {
        h.setLimit(1.0f, -1.0f);  // low above high: no limit
    }
    if (useMotor_ && !motor_.freeSpin) {
        // Bullet caps the motor by impulse per step, not by torque: a force of 10 over 0.02 s
        // allows 0.2. Without a World the step is taken as 0.02 s.
        const float dt = World::Exists() ? Time::FixedDeltaTime() : 0.02f;
        h.enableAngularMotor(true, motor_.targetVelocity * Mathf::Deg2Rad, motor_.force * dt);
    } else {
        h.enableMotor(false);
    }
}

}  // namespace engine
