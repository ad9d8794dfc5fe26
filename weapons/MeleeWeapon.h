#pragma once
#include "weapons/Weapon.h"

// The weapon of fists, knives and bats. So far what the controller needs: the melee kind, the
// archetype and the stats refresh; the swing and its damage trigger are built on top of this.
class MeleeWeapon : public Weapon {
public:
    ::MeleeWeaponType MeleeWeaponType = ::MeleeWeaponType::Hand;

    // A swing is run by the melee animator state (MeleeAttack); the attack calls only record it.
    void Attack(HitEntity*) override {}
    void Attack(HitEntity*, const engine::Vector3&) override {}
    void Attack(HitEntity*, HitEntity*) override {}
    virtual void MeleeAttack(MeleeAttackState attackState) { lastAttackState = attackState; }
    // Takes the player's melee stats (nothing to take yet).
    virtual void UpdateStats(HitEntity* /*player*/) {}

    MeleeAttackState lastAttackState = MeleeAttackState::None;

protected:
    void OnStartUp() override {
        Archetype = WeaponArchetype::Melee;
        Weapon::OnStartUp();
    }
};
