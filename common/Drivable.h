#pragma once
#include <cstdint>

#include "common/VehicleType.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody;
class Transform;
}

class HitEntity;

// A vehicle as the bodies around it see it (the drivable vehicle implements it); found among the
// components without naming the vehicles folder.
class IDrivable {
public:
    virtual ~IDrivable() = default;
    virtual VehicleType GetVehicleType() const = 0;
    // The entity in the driver seat, or null when it is empty.
    virtual HitEntity* Driver() const = 0;
    // The driver's hit box was hurt (it relays its damage to the vehicle).
    virtual void OnDriverStatusDamageEvent(float damage, HitEntity* owner) = 0;
    // Signed forward speed, km/h.
    virtual float Speed() = 0;
    virtual engine::Transform& VehicleTransform() = 0;
    // The body that carries the vehicle's mass, or null.
    virtual engine::Rigidbody* MainRigidbody() = 0;

    // ---- what the player's getting in and out asks ----
    virtual bool HasExitAnimation() const = 0;
    virtual bool HasEnterAnimation() const = 0;
    // The vehicle plays the player's seat animations itself.
    virtual bool IsControlsPlayerAnimations() const = 0;
    // Whether the getting in or out is animated.
    virtual void SetAnimateGetInOut(bool animate) = 0;
    virtual bool PointOnTheLeft(const engine::Vector3& point) = 0;
    virtual engine::Vector3 GetExitPosition(bool toLeft) const = 0;
    // The first place the driver enters from, and the place he jumps out to (null without one).
    virtual engine::Transform* EnterFromPosition() const = 0;
    virtual engine::Transform* JumpOutPosition() const = 0;
    // Empties the driver seat.
    virtual void ResetDriver() = 0;
    // The driver seat's entity (the player's driver status), whether it can be hurt through the
    // vehicle, and where the player's driver status sits on the vehicle.
    virtual void SetDriver(HitEntity* driver) = 0;
    virtual bool IsDriverVulnerable() const = 0;
    virtual engine::Vector3 PlayerDriverStatusPosition() const = 0;
    // Whether the door on the driver's side is blocked; offset: where the driver gets out instead.
    virtual bool IsDoorBlockedOffset(uint32_t blockedLayerMask, engine::Transform& driver, float capsuleHeight,
                                     engine::Vector3& offset, bool horizontalCheckOnly) = 0;
};
