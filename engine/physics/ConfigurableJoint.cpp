/*
 * Maps the locked, limited or free choice for six axes onto the limits of Bullet's six-degree
 * spring constraint. Setters store a value and ask for a Refresh, which does nothing until the
 * joint has a state; the secondary axis shapes the joint frame, so it asks for a Rebuild instead.
 * CreateConstraint runs the same ApplySettings on a new constraint, so creation and later changes
 * share one mapping.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

void ConfigurableJoint::SetMotion(JointMotion x, JointMotion y, JointMotion z) {
    motion_[0] = x;
    motion_[1] = y;
    motion_[2] = z;
    Refresh();
}

void ConfigurableJoint::SetAngularMotion(JointMotion x, JointMotion y, JointMotion z) {
    motion_[3] = x;
    motion_[4] = y;
    motion_[5] = z;
    Refresh();
}

void ConfigurableJoint::SetLinearLimit(float l) {
    // The sign is dropped because ApplySettings spans -l to l: a negative value would put low
    // above high and free the axis.
    linearLimit_ = std::abs(l);
    Refresh();
}

void ConfigurableJoint::SetAngularXLimits(float low, float high) {
    lowX_ = low;
    highX_ = high;
    Refresh();
}

void ConfigurableJoint::SetAngularYLimit(float l) {
    limitY_ = std::abs(l);
    Refresh();
}

void ConfigurableJoint::SetAngularZLimit(float l) {
    limitZ_ = std::abs(l);
    Refresh();
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3& a) {
    secondaryAxis_ = a;
    Rebuild();
}

btTypedConstraint* ConfigurableJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& fa,
                                                       const btTransform& fb) const {
    auto* c = new btGeneric6DofSpring2Constraint(a, b, fa, fb);
    ApplySettings(*c);
    return c;
}

void ConfigurableJoint::ApplySettings(btTypedConstraint& tc) const {
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(tc);
    // Low above high leaves an axis free; equal holds it.
    auto range = [](JointMotion m, float lo, float hi, btScalar& outLo, btScalar& outHi) {
        switch (m) {
            case JointMotion::Locked: outLo = outHi = 0; break;
            case JointMotion::Limited: outLo = lo; outHi = hi; break;
            case JointMotion::Free: outLo = 1; outHi = -1; break;
        }
    };
    btVector3 lo, hi;
    for (int i = 0; i < 3; ++i) range(motion_[i], -linearLimit_, linearLimit_, lo[i], hi[i]);
    c.setLinearLowerLimit(lo);
    c.setLinearUpperLimit(hi);
    // The middle axis of Bullet's x-y-z angles stays within +-90 degrees.
    const float y = Mathf::Min(limitY_, 89.0f) * Mathf::Deg2Rad;
    // The character joint's twist of -20 to 70 degrees arrives here as about -0.35 to 1.22
    // radians.
    range(motion_[3], lowX_ * Mathf::Deg2Rad, highX_ * Mathf::Deg2Rad, lo[0], hi[0]);
    range(motion_[4], -y, y, lo[1], hi[1]);
    range(motion_[5], -limitZ_ * Mathf::Deg2Rad, limitZ_ * Mathf::Deg2Rad, lo[2], hi[2]);
    // The middle axis can't be left unbounded, so Free becomes a range just inside +-90 degrees,
    // about +-89.4.
    if (motion_[4] == JointMotion::Free) {
        lo[1] = -Mathf::PI * 0.5f + 0.01f;
        hi[1] = Mathf::PI * 0.5f - 0.01f;
    }
    c.setAngularLowerLimit(lo);
    c.setAngularUpperLimit(hi);
}

CharacterJoint::CharacterJoint() {
    // No state exists yet, so the setters called here only store values.
    SetMotion(JointMotion::Locked, JointMotion::Locked, JointMotion::Locked);
    SetAngularMotion(JointMotion::Limited, JointMotion::Limited, JointMotion::Limited);
    SetTwistLimits(-20, 70);
    SetSwing1Limit(40);
    SetSwing2Limit(40);
}

}  // namespace engine
