#pragma once
#include <cstdint>
#include <utility>

#include "engine/persist/Serial.h"

// The weapon enumerations that the damage model and the attack summary carry; values are stored
// in fields and compared by number.

// A weapon's identity (kill combos, kills by an ability).
enum class WeaponNameList : int32_t {
    SuperKick = -11,
    Ability = -10,
    Any = -2,
    None = -1,
    Fists = 0,
    Baton = 1,
    Bat = 2,
    SmallKnife = 3,
    Crowbar = 4,
    GolfClub = 5,
    Knife = 6,
    Axe = 7,
    Glock = 8,
    Magnum = 9,
    DesertEagle = 10,
    Ak74 = 11,
    M4A1 = 12,
    PKM = 13,
    Shotgun = 14,
    ShortShotgun = 15,
    SPAS = 16,
    Uzi = 17,
    Launcher = 18,
    Blaster = 19,
    Lasergun = 20,
    Railgun = 21,
    FLASH = 22,
    RPG = 23,
    Minigun = 24,
    PlasmaBlades = 25,
};

// The member names are also profile-store value names (the profile reset deletes them).
template <>
struct engine::SerialEnum<WeaponNameList> {
    static constexpr const char* Name = "WeaponNameList";
    static constexpr std::pair<const char*, WeaponNameList> Members[] = {
        {"SuperKick", WeaponNameList::SuperKick},
        {"Ability", WeaponNameList::Ability},
        {"Any", WeaponNameList::Any},
        {"None", WeaponNameList::None},
        {"Fists", WeaponNameList::Fists},
        {"Baton", WeaponNameList::Baton},
        {"Bat", WeaponNameList::Bat},
        {"SmallKnife", WeaponNameList::SmallKnife},
        {"Crowbar", WeaponNameList::Crowbar},
        {"GolfClub", WeaponNameList::GolfClub},
        {"Knife", WeaponNameList::Knife},
        {"Axe", WeaponNameList::Axe},
        {"Glock", WeaponNameList::Glock},
        {"Magnum", WeaponNameList::Magnum},
        {"DesertEagle", WeaponNameList::DesertEagle},
        {"Ak74", WeaponNameList::Ak74},
        {"M4A1", WeaponNameList::M4A1},
        {"PKM", WeaponNameList::PKM},
        {"Shotgun", WeaponNameList::Shotgun},
        {"ShortShotgun", WeaponNameList::ShortShotgun},
        {"SPAS", WeaponNameList::SPAS},
        {"Uzi", WeaponNameList::Uzi},
        {"Launcher", WeaponNameList::Launcher},
        {"Blaster", WeaponNameList::Blaster},
        {"Lasergun", WeaponNameList::Lasergun},
        {"Railgun", WeaponNameList::Railgun},
        {"FLASH", WeaponNameList::FLASH},
        {"RPG", WeaponNameList::RPG},
        {"Minigun", WeaponNameList::Minigun},
        {"PlasmaBlades", WeaponNameList::PlasmaBlades},
    };
};


enum class RangedWeaponType : int32_t {
    None = -1,
    Pistol = 0,
    Revolver = 1,
    Shotgun = 2,
    SemiRiffle = 3,
    AssaultRifle = 4,
    Launcher = 5,
    Lasergun = 6,
    RocketLauncher = 7,
    Minigun = 8,
    FireEyes = 9,
};

// The melee kinds (the melee weapon's own `MeleeWeaponType`).
enum class MeleeWeaponType : int32_t {
    Hand = 0,
    Knife = 1,
    DoubleHand = 2,
    BattleAxe = 3,
};

// The swing states of melee weapons: None and Idle, then the attack states numbered from 0 (the
// animator receives the number).
enum class MeleeAttackState : int32_t {
    None = -2,
    Idle = -1,
};

enum class WeaponArchetype : int32_t {
    Ranged = 0,
    Grenade = 1,
    Melee = 2,
};

// Decides the slot kind a weapon goes to.
enum class WeaponTypes : int32_t {
    None = -1,
    Melee = 0,
    Pistol = 1,
    Rifle = 2,
    Heavy = 3,
    Shotgun = 4,
    SMG = 5,
};

enum class WeaponSlotTypes : int32_t {
    None = -1,  // the fists
    Melee = 0,
    Additional = 1,
    Main = 2,
    Heavy = 3,
    Universal = 4,  // takes any weapon
};

enum class AmmoTypes : int32_t {
    None = -1,
    mm9 = 0,
    Magnum357 = 1,
    NATO556mm = 2,
    mm762 = 3,
    cal12 = 4,
    Rocket = 5,
    HomingRocket = 6,
    Grenade = 7,
    Battery = 8,
    HVBattery = 9,
};

// The name of an ammunition type's value ("mm9"): the name of its container object.
const char* AmmoTypeName(AmmoTypes type);

// How the recorded attack request is carried out.
enum class AttackMethod : int32_t {
    None = -1,
    Attack = 0,
    AttackByDirection = 1,
    AttackEntity = 2,
};

// The muzzle-flash kind of a ranged weapon.
enum class ShotSFXType : int32_t {
    None = -1,
    Gun = 0,
    Laser = 1,
    AlternativeLaser = 2,
};

