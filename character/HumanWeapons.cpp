// The humanoid body's weapon shortcuts: every question and order goes to the weapons next to the
// body (common/WeaponHolder.h); a body without them fights with nothing.
#include "character/Human.h"
#include "engine/core/GameObject.h"

// The component is looked up again on each call and not kept, so the answer follows whatever
// holder the game object has now. Null stands for the unarmed body, and the methods below test for
// it.
IWeaponHolder* Human::Weapons() const { return gameObject().GetComponent<IWeaponHolder>(); }

HumanWeaponState Human::CurrentWeaponState() {
    IWeaponHolder* weapons = Weapons();
    return weapons ? weapons->HeldWeaponState() : HumanWeaponState{};
}

// The archetype counts only while hasWeapon is set. Without a holder, or with one that holds
// nothing, the answer is Melee.
WeaponArchetype Human::GetWeaponType() const {
    IWeaponHolder* weapons = Weapons();
    const HumanWeaponState state = weapons ? weapons->HeldWeaponState() : HumanWeaponState{};
    return state.hasWeapon ? state.archetype : WeaponArchetype::Melee;
}

RangedWeaponType Human::GetRangedWeaponType() const {
    IWeaponHolder* weapons = Weapons();
    return weapons ? weapons->HeldWeaponState().rangedType : RangedWeaponType::None;
}

// False covers two cases: there is no holder, or the holder did not activate a weapon of that
// archetype.
bool Human::ChangeTypeOfWeapon(WeaponArchetype archetype) {
    IWeaponHolder* weapons = Weapons();
    return weapons && weapons->ActivateWeaponByType(archetype);
}

// An unarmed body answers true, so a caller doesn't take it for one that has run out of
// ammunition.
bool Human::CheckWeaponAmmoExist() const {
    IWeaponHolder* weapons = Weapons();
    return !weapons || weapons->HeldAmmoLeft();
}

// In all three overloads an attack without a holder is silently dropped; the caller gets no result
// to test.
void Human::Attack() {
    if (IWeaponHolder* weapons = Weapons()) weapons->Attack();
}

void Human::Attack(const engine::Vector3& direction) {
    if (IWeaponHolder* weapons = Weapons()) weapons->Attack(direction);
}

void Human::Attack(HitEntity* victim) {
    if (IWeaponHolder* weapons = Weapons()) weapons->Attack(victim);
}

void Human::Aim(bool status) {
    if (IWeaponHolder* weapons = Weapons()) weapons->AimWeapon(status);
}

void Human::ActivateFists() {
    if (IWeaponHolder* weapons = Weapons()) weapons->ActivateFists();
}

void Human::CheckReloadOnWakeUp() {
    if (IWeaponHolder* weapons = Weapons()) weapons->CheckReloadOnWakeUp();
}
