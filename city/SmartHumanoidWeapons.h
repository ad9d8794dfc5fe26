#pragma once
#include <cstdint>
#include <vector>

#include "common/AttackState.h"
#include "common/WeaponEnumerations.h"
#include "engine/math/Vector3.h"

class HitEntity;

enum class NpcWeaponArchetype : int32_t { Melee = 0, Ranged = 1 };

// One weapon of an NPC's set. Ammo < 0 is endless; an empty ranged weapon is unusable.
struct NpcWeapon {
    NpcWeaponArchetype Archetype = NpcWeaponArchetype::Melee;
    float Damage = 10;
    float AttackDelay = 1;             // s between attacks
    float RangedFireDistanceNPC = 15;  // m
    int32_t Ammo = -1;
    float AimSpreadDegrees = 0;        // sideways aim error, in degrees
    ::RangedWeaponType RangedType = ::RangedWeaponType::Pistol;  // what the animator is told of a gun
    ::MeleeWeaponType MeleeType = ::MeleeWeaponType::Knife;      // and of a blade
    ::AmmoTypes AmmoType = ::AmmoTypes::None;                     // what a gun leaves behind at death
    bool Usable() const { return Archetype == NpcWeaponArchetype::Melee || Ammo != 0; }
};

// The weapon set the combat AI carries: which weapon is in hand, when it may strike or shoot, and
// the hit itself. With no usable weapon of a kind the NPC fights with its fists.
class SmartHumanoidWeaponController {
public:
    static constexpr float FistDamage = 5;
    static constexpr float FistDelay = 0.8f;

    std::vector<NpcWeapon> Weapons;

    void Init() { current = -1; cooldown = 0; nextStrike = 0; attackState = {}; hidden = false; }
    // The weapon in hand is put away (leaving a vehicle) and taken out again; put away, it neither
    // aims nor strikes.
    void HideWeapon() { hidden = true; }
    void ShowWeapon() { hidden = false; }
    bool WeaponHidden() const { return hidden; }
    // Takes the first usable weapon of the archetype; false when none (the hand stays as it is,
    // except that melee falls back to the fists, which always succeeds).
    bool ActivateWeaponByType(NpcWeaponArchetype type);
    // The weapon in hand, or null for the fists.
    const NpcWeapon* Current() const { return current >= 0 ? &Weapons[static_cast<size_t>(current)] : nullptr; }
    bool InHandRanged() const { return Current() && Current()->Archetype == NpcWeaponArchetype::Ranged; }
    bool CheckCurrentWeaponAmmoExist() const { return !Current() || Current()->Usable(); }
    void Tick(float dt) { cooldown -= dt; }
    bool CanAttack() const { return !hidden && cooldown <= 0 && CheckCurrentWeaponAmmoExist(); }
    // One strike or shot at the target from `from`; true when it was dealt.
    bool Attack(HitEntity& target, HitEntity* owner, const engine::Vector3& from);
    int32_t Shots() const { return shots; }
    // This step's attack summary: a gun in hand always names its kind; attacking, a gun aims and
    // may shoot once its delay is over, a blade or the fists swing through their strikes.
    const AttackState& UpdateAttackState(bool attack);
    static constexpr int32_t MeleeStrikes = 3;  // the strikes a swing goes through, in turn

    // The aim heading in radians with the weapon's spread (given in degrees) added.
    static float AimYaw(float yawRadians, float spreadDegrees);

private:
    int32_t current = -1;
    float cooldown = 0;
    int32_t shots = 0;
    int32_t nextStrike = 0;
    AttackState attackState;
    bool hidden = false;
};
