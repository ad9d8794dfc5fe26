// The humanoid body's weapon shortcuts: every question and order goes to the weapon controller
// next to the body; a body without one fights with nothing.
#include "character/Human.h"
#include "engine/core/GameObject.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/RangedWeapon.h"
#include "weapons/WeaponController.h"

WeaponController* Human::Weapons() const { return gameObject().GetComponent<WeaponController>(); }

HumanWeaponState Human::CurrentWeaponState() {
    HumanWeaponState state;
    WeaponController* wc = Weapons();
    Weapon* weapon = wc ? wc->CurrentWeapon() : nullptr;
    if (!weapon) return state;
    state.hasWeapon = true;
    state.archetype = weapon->Archetype;
    if (auto* ranged = dynamic_cast<RangedWeapon*>(weapon)) {
        state.rangedType = ranged->RangedWeaponType;
        state.rangedState = ranged->GetRangedAttackState();
    } else if (auto* melee = dynamic_cast<MeleeWeapon*>(weapon)) {
        state.meleeType = melee->MeleeWeaponType;
        state.meleeOnCooldown = melee->IsOnCooldown();
        state.nextMeleeState = state.meleeOnCooldown ? MeleeAttackState::Idle : melee->GetMeleeAttackState();
    }
    return state;
}

WeaponArchetype Human::GetWeaponType() const {
    WeaponController* wc = Weapons();
    Weapon* weapon = wc ? wc->CurrentWeapon() : nullptr;
    return weapon ? weapon->Archetype : WeaponArchetype::Melee;
}

RangedWeaponType Human::GetRangedWeaponType() const {
    WeaponController* wc = Weapons();
    auto* ranged = wc ? dynamic_cast<RangedWeapon*>(wc->CurrentWeapon()) : nullptr;
    return ranged ? ranged->RangedWeaponType : RangedWeaponType::None;
}

bool Human::ChangeTypeOfWeapon(WeaponArchetype archetype) {
    WeaponController* wc = Weapons();
    return wc && wc->ActivateWeaponByType(archetype);
}

bool Human::CheckWeaponAmmoExist() const {
    WeaponController* wc = Weapons();
    auto* ranged = wc ? dynamic_cast<RangedWeapon*>(wc->CurrentWeapon()) : nullptr;
    return !ranged || ranged->AmmoCount() > 0;
}

void Human::Attack() {
    if (WeaponController* wc = Weapons()) wc->Attack();
}

void Human::Attack(const engine::Vector3& direction) {
    if (WeaponController* wc = Weapons()) wc->Attack(direction);
}

void Human::Attack(HitEntity* victim) {
    if (WeaponController* wc = Weapons()) wc->Attack(victim);
}

void Human::Aim(bool status) {
    WeaponController* wc = Weapons();
    if (!wc) return;
    if (status) wc->Aim();
    else wc->Hold();
}

void Human::ActivateFists() {
    if (WeaponController* wc = Weapons()) wc->ActivateFists();
}

void Human::CheckReloadOnWakeUp() {
    if (WeaponController* wc = Weapons()) wc->CheckReloadOnWakeUp();
}
