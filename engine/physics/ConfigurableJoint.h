#pragma once
#include "engine/physics/Joint.h"

namespace engine {

enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

// Each of the six axes locked, limited or free; x is Axis(), y SecondaryAxis(). Angles in degrees.
class ConfigurableJoint : public Joint {
public:
    JointMotion XMotion() const { return motion_[0]; }
    JointMotion YMotion() const { return motion_[1]; }
    JointMotion ZMotion() const { return motion_[2]; }
    JointMotion AngularXMotion() const { return motion_[3]; }
    JointMotion AngularYMotion() const { return motion_[4]; }
    JointMotion AngularZMotion() const { return motion_[5]; }
    void SetMotion(JointMotion x, JointMotion y, JointMotion z);
    void SetAngularMotion(JointMotion x, JointMotion y, JointMotion z);
    // Limited linear axes move within +-LinearLimit.
    float LinearLimit() const { return linearLimit_; }
    void SetLinearLimit(float l);
    void SetAngularXLimits(float low, float high);
    void SetAngularYLimit(float l);
    void SetAngularZLimit(float l);
    float LowAngularXLimit() const { return lowX_; }
    float HighAngularXLimit() const { return highX_; }
    float AngularYLimit() const { return limitY_; }
    float AngularZLimit() const { return limitZ_; }
    const Vector3& SecondaryAxisValue() const { return secondaryAxis_; }
    void SetSecondaryAxis(const Vector3& a);

    Vector3 SecondaryAxis() const override { return secondaryAxis_; }
    btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                        const btTransform& frameB) const override;
    void ApplySettings(btTypedConstraint& c) const override;

private:
    JointMotion motion_[6] = {JointMotion::Free, JointMotion::Free, JointMotion::Free,
                              JointMotion::Free, JointMotion::Free, JointMotion::Free};
    float linearLimit_ = 0;
    float lowX_ = 0, highX_ = 0, limitY_ = 0, limitZ_ = 0;
    Vector3 secondaryAxis_ = Vector3::Up();
};

// The ragdoll joint: the anchors stay together, the body twists about Axis() between the low and
// high twist limits and swings about the swing axis and the third axis within the swing limits.
class CharacterJoint : public ConfigurableJoint {
public:
    CharacterJoint();
    float LowTwistLimit() const { return LowAngularXLimit(); }
    float HighTwistLimit() const { return HighAngularXLimit(); }
    void SetTwistLimits(float low, float high) { SetAngularXLimits(low, high); }
    float Swing1Limit() const { return AngularYLimit(); }
    void SetSwing1Limit(float l) { SetAngularYLimit(l); }
    float Swing2Limit() const { return AngularZLimit(); }
    void SetSwing2Limit(float l) { SetAngularZLimit(l); }
    const Vector3& SwingAxis() const { return SecondaryAxisValue(); }
    void SetSwingAxis(const Vector3& a) { SetSecondaryAxis(a); }
};

}  // namespace engine
