/*
 * Builds a six-axis Bullet spring constraint and writes the joint's settings into it. The setters
 * store a value and call Refresh, and ApplySettings writes every setting again, so it serves both
 * a new constraint and a changed one.
 */
#include "engine/physics/SpringJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

void SpringJoint::SetSpring(float s) {
    spring_ = s;
    Refresh();
}

void SpringJoint::SetDamper(float d) {
    damper_ = d;
    Refresh();
}

void SpringJoint::SetMaxDistance(float d) {
    maxDistance_ = d;
    Refresh();
}

btTypedConstraint* SpringJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& fa, const btTransform& fb) const {
    auto* c = new btGeneric6DofSpring2Constraint(a, b, fa, fb);
    // Bullet treats an axis whose lower limit is above its upper one as free.
    c->setAngularLowerLimit(btVector3(1, 1, 1));
    c->setAngularUpperLimit(btVector3(-1, -1, -1));
    ApplySettings(*c);
    return c;
}

void SpringJoint::ApplySettings(btTypedConstraint& tc) const {
    // The cast relies on CreateConstraint making this exact type.
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(tc);
    if (maxDistance_ > 0) {
        c.setLinearLowerLimit(btVector3(-maxDistance_, -maxDistance_, -maxDistance_));
        c.setLinearUpperLimit(btVector3(maxDistance_, maxDistance_, maxDistance_));
    } else {
        c.setLinearLowerLimit(btVector3(1, 1, 1));
        c.setLinearUpperLimit(btVector3(-1, -1, -1));
    }
    for (int i = 0; i < 3; ++i) {
        c.enableSpring(i, spring_ > 0);
        c.setStiffness(i, spring_);
        c.setDamping(i, damper_);
        // Zero is the point where the two joint frames coincide on this axis.
        c.setEquilibriumPoint(i, 0);
    }
}

}  // namespace engine
