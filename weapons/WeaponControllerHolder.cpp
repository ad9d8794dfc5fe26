// What the body asks of its weapons (common/WeaponHolder.h): the answers from the current weapon.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "weapons/AmmoManager.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/RangedWeapon.h"
#include "weapons/WeaponController.h"

// A weapon that is neither ranged nor melee fills in only hasWeapon and the archetype, leaving the
// other fields at their defaults. With no current weapon the whole state stays
// default-constructed.
HumanWeaponState WeaponController::HeldWeaponState() const {
    HumanWeaponState state;
    Weapon* weapon = CurrentWeapon();
    if (!weapon) return state;
    state.hasWeapon = true;
    state.archetype = weapon->Archetype;
    if (auto* ranged = dynamic_cast<RangedWeapon*>(weapon)) {
        state.rangedType = ranged->RangedWeaponType;
        state.rangedState = ranged->GetRangedAttackState();
    } else if (auto* melee = dynamic_cast<MeleeWeapon*>(weapon)) {
        state.meleeType = melee->MeleeWeaponType;
        state.meleeOnCooldown = melee->IsOnCooldown();
        // While the weapon cools down the body is told Idle and GetMeleeAttackState is not asked
        // at all.
        state.nextMeleeState = state.meleeOnCooldown ? MeleeAttackState::Idle : melee->GetMeleeAttackState();
    }
    return state;
}

bool WeaponController::HoldsFists() const {
    const Weapon* weapon = CurrentWeapon();
    // Fists are recognised by this exact, case-sensitive name, so renaming the weapon changes the
    // answer.
    return weapon && weapon->Name == "Fists";
}

engine::Vector2 WeaponController::HeldAimOffset() const {
    const Weapon* weapon = CurrentWeapon();
    return weapon ? weapon->AimOffset : engine::Vector2();
}

bool WeaponController::HeldAmmoLeft() const {
    auto* ranged = dynamic_cast<RangedWeapon*>(CurrentWeapon());
    // The cast gives null for a melee weapon and for no weapon, and both count as having
    // ammunition left. Only a ranged weapon whose count is 0 or less answers false.
    return !ranged || ranged->AmmoCount() > 0;
}

void WeaponController::AimWeapon(bool status) {
    if (status) Aim();
    else Hold();
}

void WeaponController::AddAmmoForHeldWeapon() {
    Weapon* weapon = CurrentWeapon();
    if (AmmoManager* ammo = AmmoManager::Instance(); ammo && weapon) ammo->AddAmmo(weapon->AmmoType);
}

void WeaponController::RewireHands(engine::GameObject* ownFists, engine::Transform* fists, engine::Transform* melee,
                                   engine::Transform* universal) {
    // A hand the model does not name keeps the old one; weapons already built move along.
    auto rewire = [](WeaponSlot& slot, engine::Transform* hand) {
        if (!hand) return;
        slot.Placeholder = engine::Ref<engine::GameObject>(&hand->gameObject());
        if (Weapon* w = slot.WeaponInstance.Get()) w->transform().SetParent(hand, false);
    };
    std::vector<WeaponSlot>& slots = WeaponSet.Slots;
    if (WeaponSlot* fistsSlot = WeaponSet.GetFirstSlotOfType(WeaponSlotTypes::None)) {
        // The model's own fists must enter the slot before rewire runs, because rewire moves
        // whatever instance the slot holds at that moment. If ownFists is null or carries no
        // Weapon, the earlier instance stays and is moved instead.
        if (Weapon* own = ownFists ? ownFists->GetComponent<Weapon>() : nullptr) fistsSlot->WeaponInstance = engine::Ref<Weapon>(own);
        rewire(*fistsSlot, fists);
    }
    // These two hands go by position in the set, not by slot type as the fists do, so reordering
    // the slots would swap them. A set of two slots gets the melee hand and skips the universal
    // one.
    if (slots.size() > 1) rewire(slots[1], melee);
    if (slots.size() > 2) rewire(slots[2], universal);
}
