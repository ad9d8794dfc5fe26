#pragma once
#include "common/AttackState.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Transform;
}
class HitEntity;
class Weapon;

// What the body's current weapon tells the attack summary (filled by the weapon side).
struct HumanWeaponState {
    bool hasWeapon = false;
    WeaponArchetype archetype = WeaponArchetype::Melee;
    ::RangedWeaponType rangedType = ::RangedWeaponType::None;
    ::RangedAttackState rangedState = ::RangedAttackState::None;
    ::MeleeWeaponType meleeType = ::MeleeWeaponType::Hand;
    bool meleeOnCooldown = false;
    ::MeleeAttackState nextMeleeState = ::MeleeAttackState::None;
};

// A character's weapons as its body sees them (the weapon controller implements it); the body
// finds it among its components without naming the weapons folder.
class IWeaponHolder {
public:
    virtual ~IWeaponHolder() = default;
    // Puts the weapon away for bare fists (climbing, the rope).
    virtual void ActivateFists() = 0;
    // The current weapon as the attack summary reads it (no weapon: hasWeapon is false).
    virtual HumanWeaponState HeldWeaponState() const = 0;
    // The current weapon is the bare fists.
    virtual bool HoldsFists() const = 0;
    virtual bool ActivateWeaponByType(WeaponArchetype archetype) = 0;
    // Where the current weapon aims beside the look point, per unit of distance (none without one).
    virtual engine::Vector2 HeldAimOffset() const = 0;
    // False only for a ranged weapon with no ammunition left.
    virtual bool HeldAmmoLeft() const = 0;
    virtual void Attack() = 0;
    virtual void Attack(HitEntity* victim) = 0;
    virtual void Attack(const engine::Vector3& direction) = 0;
    // Raises the weapon to aim (true) or holds it (false).
    virtual void AimWeapon(bool status) = 0;
    virtual void CheckReloadOnWakeUp() = 0;
    virtual void HideWeapon() = 0;
    virtual void ShowWeapon() = 0;
    // A box of the current weapon's ammunition is added (the ammunition manager's).
    virtual void AddAmmoForHeldWeapon() = 0;
    virtual bool CheckIsThisWeaponControllerWeapon(const Weapon* weapon) const = 0;
    // A new character model: its own fists weapon (may be null) and the hands the slots hang in
    // (a null hand keeps the old one).
    virtual void RewireHands(engine::GameObject* ownFists, engine::Transform* fists, engine::Transform* melee,
                             engine::Transform* universal) = 0;
};
