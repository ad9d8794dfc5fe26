/*
 * Chooses what an NPC fights with, deals the hit and reports the attack state. Selection moves
 * only an index into the weapon set, where -1 stands for the fists. One cooldown is shared by all
 * weapons, so changing weapon does not shorten a wait already begun. Attack restarts that
 * cooldown, so a state computed after a hit in the same step reads as idle.
 */
#include "city/SmartHumanoidWeapons.h"

#include <numbers>

#include "character/HitEntity.h"
#include "engine/core/GameObject.h"

bool SmartHumanoidWeaponController::ActivateWeaponByType(NpcWeaponArchetype type) {
    for (size_t i = 0; i < Weapons.size(); ++i)
        if (Weapons[i].Archetype == type && Weapons[i].Usable()) {
            current = static_cast<int32_t>(i);
            return true;
        }
    if (type != NpcWeaponArchetype::Melee) return false;
    current = -1;  // fists
    return true;
}

bool SmartHumanoidWeaponController::Attack(HitEntity& target, HitEntity* owner, const engine::Vector3& from) {
    if (!CanAttack()) return false;
    // A spent weapon never fires: the fists take over.
    if (!CheckCurrentWeaponAmmoExist()) current = -1;
    NpcWeapon* w = current >= 0 ? &Weapons[static_cast<size_t>(current)] : nullptr;
    const float damage = w ? w->Damage : FistDamage;
    cooldown = w ? w->AttackDelay : FistDelay;
    // Only a positive count is spent: a negative one is endless and must never drift towards zero.
    if (w && w->Ammo > 0) --w->Ammo;
    const engine::Vector3 at = target.transform().Position();
    engine::Vector3 dir = at - from;
    // Attacker and target at the same point give no direction, so a zero vector is passed instead
    // of dividing by a zero length.
    dir = dir.SqrMagnitude() > 1e-10f ? dir.Normalized() : engine::Vector3::Zero();
    target.OnHit(w && w->Archetype == NpcWeaponArchetype::Ranged ? DamageType::Bullet : DamageType::MeleeHit, owner, damage,
                 at, dir, 0);
    ++shots;
    if (!w || w->Archetype == NpcWeaponArchetype::Melee) nextStrike = (nextStrike + 1) % MeleeStrikes;
    return true;
}

// The result refers to a member that the next call overwrites, so copy it to keep it. A hidden gun
// still reports its kind, but without aim or attack.
const AttackState& SmartHumanoidWeaponController::UpdateAttackState(bool attack) {
    attackState = {};
    const NpcWeapon* w = Current();
    const bool ranged = w && w->Archetype == NpcWeaponArchetype::Ranged;
    if (ranged) attackState.RangedWeaponType = w->RangedType;
    if (!attack || hidden) return attackState;
    if (ranged) {
        attackState.Aim = true;
        attackState.RangedAttackState = CanAttack() ? RangedAttackState::Shoot : RangedAttackState::Idle;
        attackState.CanAttack = attackState.RangedAttackState == RangedAttackState::Shoot;
    } else {
        attackState.MeleeWeaponType = w ? w->MeleeType : MeleeWeaponType::Hand;
        attackState.MeleeAttackState = cooldown > 0 ? MeleeAttackState::Idle : static_cast<MeleeAttackState>(nextStrike);
        attackState.CanAttack = attackState.MeleeAttackState != MeleeAttackState::Idle;
    }
    return attackState;
}

// A yaw of 0 with a spread of 90 degrees gives about 1.571 radians.
float SmartHumanoidWeaponController::AimYaw(float yawRadians, float spreadDegrees) {
    return yawRadians + spreadDegrees * std::numbers::pi_v<float> / 180.0f;
}
