#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Rigidbody;
}
class HitEntity;
class Player;
class StatsManager;

// What the animation controller needs of the body it moves and of the player steering it. The
// controller sits below the body classes (they drive it), so it finds these with GetComponent<I>()
// instead of including them.

// The humanoid body on the controller's object (`Human`).
class IAnimatedBody {
public:
    virtual ~IAnimatedBody() = default;
    // The rigid body whose mass the extra gravity weighs, or null.
    virtual engine::Rigidbody* MainRigidbody() = 0;
    // A transforming robot body, and whether it is drowning now.
    virtual bool IsTransformerBody() const = 0;
    virtual bool IsDrowningBody() const = 0;
    // The counted protections against knock-downs by collisions and by explosions.
    virtual void SetRDCollInvul(bool value) = 0;
    virtual void SetRDExpInvul(bool value) = 0;
    // How far above the body's position an NPC aims at it (its length raises the melee ray).
    virtual engine::Vector3 AimRaise() const = 0;
};

// The player steering the controller (`Player`, on its object or a parent).
class IAnimatedPlayer {
public:
    virtual ~IAnimatedPlayer() = default;
    // The player component itself: the controller's public link to it.
    virtual engine::Ref<Player> PlayerRef() = 0;
    // The player as a damageable entity (an NPC the rope pulls over is attacked by him).
    virtual HitEntity* PlayerEntity() = 0;
    virtual bool IsSwimming() const = 0;
    // The default move state is flight.
    virtual bool IsFlying() const = 0;
    virtual StatsManager* PlayerStats() const = 0;
    // The player component on or off (the vehicle owns the body while it is off).
    virtual void SetPlayerEnabled(bool on) = 0;
    // The player's main collider, or null.
    virtual engine::Collider* PlayerCollider() const = 0;
    virtual bool IsTransformerBody() const = 0;
    virtual void ShowWeapon() = 0;
    virtual void ResetRotation() = 0;
};
