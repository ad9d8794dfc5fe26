#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/WeaponHolder.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "weapons/WeaponItems.h"
#include "weapons/WeaponSet.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class HitEntity;
class Weapon;
class RangedWeapon;

// The recorded attack request, carried out by the shooting animator state.
struct AttackTargetParameters {
    ::AttackMethod AttackMethod = ::AttackMethod::None;
    engine::Ref<HitEntity> Victim;
    engine::Vector3 Direction;
};

// Every character that fights carries one, next to its HitEntity: the weapon slots, the one
// current weapon, the queued attack request, and (for the player) the HUD ammunition text and
// weapon image. Weapons raise events; the controller turns hits into the victims' OnHit.
class WeaponController : public engine::Behaviour, public IWeaponHolder {
public:
    static constexpr float NpcAndFirearmDamageMultiplier = 10;

    bool DebugLog = false;
    engine::Ref<engine::AudioSource> AudioSource;
    engine::Ref<HitEntity> Owner;
    engine::Ref<engine::Text> AmmoText;
    engine::Ref<engine::Image> WeaponImage;
    std::vector<engine::Ref<Weapon>> Weapons;
    ::WeaponSet WeaponSet;
    engine::Ref<Weapon> currentWeapon;
    int currentSlotIndex = 0;
    int currentWeaponIndex = 0;
    AttackTargetParameters attackTargetParameters;
    bool player = false;  // this is the player's controller
    float meleeWeaponDamageMultipler = 0;

    // Whether the entity is the current player (the vehicle-interaction manager's).
    static bool IsThePlayer(const HitEntity* entity);
    // The player's controller, or null.
    static WeaponController* PlayerController();

    void Initialization();
    void Deinitialization();
    Weapon* CurrentWeapon() const { return currentWeapon.Get(); }

    void Attack() override;
    void Attack(HitEntity* victim) override;
    void Attack(const engine::Vector3& direction) override;
    void AttackWithWeapon() { InvokedAttack(); }
    void MeleeWeaponAttack(MeleeAttackState attackState);

    void ChooseSlot(int slotIndex);
    void ActivateFists() override;
    // Equips the item's weapon into the slot and returns the item ID that was there, or -1 when
    // refused (locked set, index outside the set, an item without a weapon). A temporary equip
    // (quest weapons) has endless ammunition and never reaches the saved loadout.
    int EquipWeapon(const WeaponItem& weaponItem, int slotIndex, bool temporary);
    void UnEquipWeapon(int slotIndex);
    // Equips every slot from the saved loadout through the item lookup (no save).
    void EquipFromLoadout(const std::function<WeaponItem(int32_t itemId)>& lookup);
    WeaponSlotTypes GetTargetSlot(const Weapon& weapon) const;
    bool WeaponSlotIsEmpty(int slotIndex) const { return WeaponSet.SlotIsEmpty(slotIndex); }
    // The slot holds a weapon lent for a while (never saved in the loadout).
    bool SlotIsTemporary(int slotIndex) const { return temporarySlots_.count(slotIndex) > 0; }
    void LockWeponSet() { WeaponSet.Locked = true; }
    void UnlockWeponSet() { WeaponSet.Locked = false; }
    void HideWeapon() override;
    void ShowWeapon() override;
    void CheckReloadOnWakeUp() override;
    bool CheckIsThisWeaponControllerWeapon(const Weapon* weapon) const override { return weapon && weapon == currentWeapon.Get(); }
    void UpdatePlayerStats();
    void UpdateAmmoText();
    void UpdateAmmoText(RangedWeapon& weapon);
    void Aim() {}
    void Hold() {}
    void LostCurrentWeapon() {}

    // IWeaponHolder: what the body asks of its weapons (WeaponControllerHolder.cpp).
    HumanWeaponState HeldWeaponState() const override;
    bool HoldsFists() const override;
    engine::Vector2 HeldAimOffset() const override;
    bool HeldAmmoLeft() const override;
    void AimWeapon(bool status) override;
    void AddAmmoForHeldWeapon() override;
    void RewireHands(engine::GameObject* ownFists, engine::Transform* fists, engine::Transform* melee,
                     engine::Transform* universal) override;

    // List-based selection over Weapons (indices wrap both ways).
    void InitWeapon(int index);
    void GetWeapon(int index);
    void GetWeapon(const std::string& name);
    void SwitchWeapon(bool right);
    bool ActivateWeaponByType(WeaponArchetype archetype) override;
    void AddWeaponInList(Weapon* weapon);
    void RemoveWeaponFromList(Weapon* weapon);

    void OnDestroy() override;

private:
    void InvokedAttack();
    void InitWeapon();  // makes currentWeapon current: HUD, object, Init, event handlers
    void DeInitWeapon(Weapon* weapon);
    void OnInflictDamage(Weapon& weapon, HitEntity* owner, HitEntity* victim, const engine::Vector3& hitPos,
                         const engine::Vector3& hitVector, float defenceReduction);
    void OnPerformAttack(Weapon& weapon);
    void UpdateWeaponSlotPlaceholder(int slotIndex);
    int ExitToMenuSubscription_ = 0;
    std::set<int> temporarySlots_;
};
