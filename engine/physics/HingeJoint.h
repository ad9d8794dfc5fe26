#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Degrees throughout.
struct JointLimits {
    float min = 0;
    float max = 0;
    float bounciness = 0;
};

struct JointMotor {
    float targetVelocity = 0;  // degrees per second
    float force = 0;           // greatest torque the motor applies
    bool freeSpin = false;
};

// Turns about Axis() through the anchor; optional limits and motor.
class HingeJoint : public Joint {
public:
    bool UseLimits() const { return useLimits_; }
    void SetUseLimits(bool value);
    const JointLimits& Limits() const { return limits_; }
    void SetLimits(const JointLimits& l);
    bool UseMotor() const { return useMotor_; }
    void SetUseMotor(bool value);
    const JointMotor& Motor() const { return motor_; }
    void SetMotor(const JointMotor& m);
    // The current angle from the rest pose, in degrees (0 while not simulated).
    float Angle() const;

    btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                        const btTransform& frameB) const override;
    void ApplySettings(btTypedConstraint& c) const override;

private:
    bool useLimits_ = false;
    JointLimits limits_;
    bool useMotor_ = false;
    JointMotor motor_;
};

}  // namespace engine
