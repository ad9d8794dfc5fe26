#pragma once
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace engine {

class Rigidbody;
namespace physics_detail {
struct JointState;
}

// Base of the joints. A joint ties the Rigidbody on its own object to `ConnectedBody` (or to the
// world when none) at `Anchor` (local to this object). The connected anchor is taken from the pose
// at the moment the joint first joins the simulation unless AutoConfigureConnectedAnchor is off.
// A joint whose break force or torque is exceeded in a step breaks: it is destroyed.
class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint& other);  // settings only
    ~Joint() override;

    Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    const Vector3& Anchor() const { return anchor_; }
    void SetAnchor(const Vector3& a);
    // The joint's main axis (local to this object).
    const Vector3& Axis() const { return axis_; }
    void SetAxis(const Vector3& a);
    const Vector3& ConnectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vector3& a);
    bool AutoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool value) { autoConfigure_ = value; }
    float BreakForce() const { return breakForce_; }
    void SetBreakForce(float f);
    float BreakTorque() const { return breakTorque_; }
    void SetBreakTorque(float t);
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);
    bool IsBroken() const { return broken_; }

    void OnEnable() override;
    void OnDisable() override;

    // ---- engine use ----
    physics_detail::JointState* State() const { return state_; }
    void SetState(physics_detail::JointState* s) { state_ = s; }
    // Builds the Bullet constraint between the two frames (each in its body's frame; the
    // frames' x axis is Axis(), y the secondary axis).
    virtual btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                const btTransform& frameB) const = 0;
    // The secondary axis (local), orthogonal to Axis() after the frame is built.
    virtual Vector3 SecondaryAxis() const { return Vector3::Up(); }
    // Pushes changed settings to a live constraint without rebuilding it.
    virtual void ApplySettings(btTypedConstraint& /*c*/) const {}
    void MarkBroken() { broken_ = true; }

protected:
    void Rebuild();   // frame or body changed
    void Refresh();   // settings changed

private:
    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 axis_ = Vector3::Right();
    Vector3 connectedAnchor_;
    bool autoConfigure_ = true;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    bool enableCollision_ = false;
    bool broken_ = false;
    physics_detail::JointState* state_ = nullptr;
};

}  // namespace engine
