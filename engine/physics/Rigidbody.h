#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace physics_detail {
struct BodyState;
}

// How AddForce/AddTorque values act: Force and Acceleration are spread over the next step
// (acceleration ignores the mass), Impulse and VelocityChange act at once (velocity change ignores
// the mass).
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Freeze flags, on the world axes.
enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// A simulated body. Its shape is the union of the enabled colliders on its object and below it
// (down to the next Rigidbody). Angular values are in radians; linear drag slows the velocity by
// v *= 1 / (1 + drag * dt) each step, angular drag likewise.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);  // settings only: the copy makes its own Bullet body
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float m);
    float Drag() const { return drag_; }
    void SetDrag(float d);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    uint32_t Constraints() const { return constraints_; }
    void SetConstraints(uint32_t flags);
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    float SleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float energyPerMass);

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // In the body object's local frame.
    Vector3 LocalVelocity() const;
    void SetLocalVelocity(const Vector3& v);
    Vector3 LocalAngularVelocity() const;
    void SetLocalAngularVelocity(const Vector3& w);
    // Velocity of a world point moving with the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    // Centre of mass in the object's local frame; computed from the colliders until set.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    // Principal moments (diagonal) and their rotation relative to the object; computed from the
    // colliders until set.
    Vector3 InertiaTensor() const;
    void SetInertiaTensor(const Vector3& diagonal);
    Quaternion InertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternion& q);
    void ResetInertiaTensor();

    // The body's pose (the object's transform after the last step).
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Teleports (a kinematic body is moved through the step and pushes what it meets).
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode = ForceMode::Force);
    // A push away from `position` that falls off linearly to zero at `radius` (no fall-off when
    // radius <= 0), applied at the centre of mass; upwardsModifier moves the explosion point down
    // by that much, lifting the push. Nothing beyond the radius.
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    // ---- engine use ----
    physics_detail::BodyState* State() const { return state_; }
    void SetState(physics_detail::BodyState* s) { state_ = s; }
    bool HasCustomCenterOfMass() const { return customCom_; }
    bool HasCustomInertia() const { return customInertia_; }
    bool HasCustomInertiaRotation() const { return customInertiaRotation_; }
    const Vector3& StoredVelocity() const { return velocity_; }
    const Vector3& StoredAngularVelocity() const { return angularVelocity_; }
    void StoreVelocities(const Vector3& v, const Vector3& w) {
        velocity_ = v;
        angularVelocity_ = w;
    }

private:
    void PropsChanged();  // mass, inertia or centre changed

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint32_t constraints_ = kFreezeNone;
    float maxAngularVelocity_ = 7.0f;
    float sleepThreshold_ = 0.005f;
    bool customCom_ = false, customInertia_ = false, customInertiaRotation_ = false;
    Vector3 centerOfMass_;
    Vector3 inertiaTensor_ = Vector3::One();
    Quaternion inertiaRotation_;
    Vector3 velocity_, angularVelocity_;  // kept while the body is out of the simulation
    physics_detail::BodyState* state_ = nullptr;
};

}  // namespace engine
