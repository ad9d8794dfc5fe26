#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Pulls the anchors back towards their rest offset with a spring on each linear axis; turning is
// free. MaxDistance > 0 bounds how far they may drift apart on each axis.
class SpringJoint : public Joint {
public:
    float Spring() const { return spring_; }
    void SetSpring(float s);
    float Damper() const { return damper_; }
    void SetDamper(float d);
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d);

    btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                        const btTransform& frameB) const override;
    void ApplySettings(btTypedConstraint& c) const override;

private:
    float spring_ = 10.0f;
    float damper_ = 0.2f;
    float maxDistance_ = 0.0f;
};

}  // namespace engine
