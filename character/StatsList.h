/*
 * Names the stats that points and item bonuses refer to, and gives the serializer the text for
 * each one. Both forms of a stat are used as keys: StatsManager stores spent points under the
 * member name and looks up item bonuses by the number. Renaming or renumbering a member therefore
 * cuts it off from data kept under the old key.
 */
#pragma once
#include <cstdint>
#include <utility>

#include "engine/persist/Serial.h"

// The upgradeable stats. Member names are the profile-store value names of the spent points.
enum class StatsList : int32_t {
    // A value-initialised StatsList would be 0, which is Health, so records set their stat fields
    // to none explicitly.
    none = -1,
    Health = 0,
    HealthRegeneration = 1,
    Stamina = 2,
    StaminaRegeneration = 3,
    DrivingMaxSpeed = 4,
    CarAcceleration = 5,
    MeleeWeaponDamage = 6,
    MeleeWeaponAttackSpeed = 7,
    ScatterBullets = 8,
    SpecialWeaponDamage = 9,
    SpecialWeaponStaminaCost = 10,
    SuperFlySpeedMult = 11,
    SuperFlySprintStaminaCost = 12,
    ExplosionDamageMult = 13,
    ExplosionForceMult = 14,
    BulletsDefence = 15,
    EnergyDefence = 16,
    ExplosionsDefence = 17,
    SpecialStat1 = 18,
    SpecialStat2 = 19,
    SpecialStat3 = 20,
};

template <>
struct engine::SerialEnum<StatsList> {
    static constexpr const char* Name = "StatsList";
    // Each enumerator appears here once, with its text equal to its identifier. A new stat needs a
    // line both here and in the enum.
    static constexpr std::pair<const char*, StatsList> Members[] = {
        {"none", StatsList::none},
        {"Health", StatsList::Health},
        {"HealthRegeneration", StatsList::HealthRegeneration},
        {"Stamina", StatsList::Stamina},
        {"StaminaRegeneration", StatsList::StaminaRegeneration},
        {"DrivingMaxSpeed", StatsList::DrivingMaxSpeed},
        {"CarAcceleration", StatsList::CarAcceleration},
        {"MeleeWeaponDamage", StatsList::MeleeWeaponDamage},
        {"MeleeWeaponAttackSpeed", StatsList::MeleeWeaponAttackSpeed},
        {"ScatterBullets", StatsList::ScatterBullets},
        {"SpecialWeaponDamage", StatsList::SpecialWeaponDamage},
        {"SpecialWeaponStaminaCost", StatsList::SpecialWeaponStaminaCost},
        {"SuperFlySpeedMult", StatsList::SuperFlySpeedMult},
        {"SuperFlySprintStaminaCost", StatsList::SuperFlySprintStaminaCost},
        {"ExplosionDamageMult", StatsList::ExplosionDamageMult},
        {"ExplosionForceMult", StatsList::ExplosionForceMult},
        {"BulletsDefence", StatsList::BulletsDefence},
        {"EnergyDefence", StatsList::EnergyDefence},
        {"ExplosionsDefence", StatsList::ExplosionsDefence},
        {"SpecialStat1", StatsList::SpecialStat1},
        {"SpecialStat2", StatsList::SpecialStat2},
        {"SpecialStat3", StatsList::SpecialStat3},
    };
};
