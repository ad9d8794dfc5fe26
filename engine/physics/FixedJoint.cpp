/*
 * Welds the two bodies at the given frames; there are no settings to apply.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/physics/PhysicsInternal.h"

namespace engine {

btTypedConstraint* FixedJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& fa, const btTransform& fb) const {
    return new btFixedConstraint(a, b, fa, fb);
}

}  // namespace engine
