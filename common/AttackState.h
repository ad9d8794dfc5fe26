#pragma once
#include <cstdint>

#include "common/WeaponEnumerations.h"

// What a ranged weapon allows its owner this frame.
enum class RangedAttackState : int32_t {
    None = -1,
    Idle = 0,
    Shoot = 1,
    Recharge = 2,
    ShootInFriendly = 3,
};

// A humanoid's attack summary for one step, rewritten by the body and read by the animation
// controller. A fresh record is a cleared one: no attack.
struct AttackState {
    ::MeleeAttackState MeleeAttackState = ::MeleeAttackState::None;
    ::RangedAttackState RangedAttackState = ::RangedAttackState::None;
    ::RangedWeaponType RangedWeaponType = ::RangedWeaponType::None;
    ::MeleeWeaponType MeleeWeaponType = ::MeleeWeaponType::Hand;
    bool Aim = false;
    bool CanAttack = false;
};
