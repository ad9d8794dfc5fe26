#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
struct Impl;
}

// Tyre grip against slip: rises linearly from 0 to extremumValue at extremumSlip, falls linearly to
// asymptoteValue at asymptoteSlip and stays there; the result is multiplied by stiffness. The
// forward curve reads the slip ratio ((wheel surface speed - ground speed) / max(|ground speed|, 1));
// the sideways curve reads the slip angle in radians.
struct WheelFrictionCurve {
    float extremumSlip = 0.2f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.75f;
    float stiffness = 1.0f;

    float Evaluate(float slip) const;
};

// Suspension: force = spring x compression + damper x compression speed, never pulling.
struct JointSpring {
    float spring = 35000;
    float damper = 4500;
};

// Where a grounded wheel touches.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;   // rolling direction on the ground (steer applied)
    Vector3 sidewaysDir;  // the wheel's right on the ground
    float force = 0;      // suspension force this step, newtons
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    Ref<Collider> collider;
};

// A wheel of a rigid body: a ray along the wheel's down axis from `center` (the wheel centre with the
// suspension fully compressed) finds the ground over suspension distance + radius; the suspension
// pushes the body along the wheel's up axis at the contact. The tyre rolls without slipping while
// the motor, brake and cornering forces stay within the grip (friction curve x suspension force);
// beyond it the wheel spins or locks and slides with the curve's lower grip. It belongs to the nearest Rigidbody on its object or above; without
// one it does nothing. Each physics step runs it before the solver; the ray ignores triggers, its
// own body and layers the collision matrix keeps apart. Angles in degrees.
class WheelCollider : public Behaviour {
public:
    WheelCollider() = default;
    WheelCollider(const WheelCollider& other);  // settings only: a copy starts at rest
    ~WheelCollider() override;

    // Settings (read each step; all may change at run time).
    Vector3 center;                 // top of the suspension travel, in the object's frame
    float radius = 0.35f;
    float mass = 20;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.25f, 1.0f, 1.0f, 0.75f, 1.0f};
    float motorTorque = 0;  // newton-metres, positive drives forward
    float brakeTorque = 0;  // newton-metres, never negative in effect
    float steerAngle = 0;   // about the wheel's up axis, positive turns right

    bool isGrounded() const { return grounded_; }
    // Turns per minute of the wheel.
    float rpm() const;
    // The wheel's centre on its suspension and its rotation (steer and spin) this step.
    void GetWorldPose(Vector3& pos, Quaternion& quat) const;
    // False, leaving hit untouched, while the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // The body the wheel pushes (null without one).
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // ---- engine use ----
    // One physics step of this wheel: ground ray, forces, spin.
    void Simulate(physics_detail::Impl& impl, float dt);
    size_t engineIndex = static_cast<size_t>(-1);

private:
    void Reset();

    bool grounded_ = false;
    float angularVelocity_ = 0;  // radians per second about the axle
    float spinAngle_ = 0;        // degrees
    float compression_ = 0;      // metres, 0 at full extension
    float slipRatio_ = 0, slipAngle_ = 0;  // last step's, for the grip curves
    float extension_ = -1;       // wheel centre below `center`, metres (-1: full extension)
    bool hadContact_ = false;
    WheelHit hit_;
};

}  // namespace engine
