/*
 * Keeps each parameter twice, as text in kNames and as an integer id for the setters. The two
 * lists are kept in step by hand, so a new parameter belongs in both; DoSmash alone has only its
 * name.
 */
#pragma once
#include <array>
#include <string_view>

#include "engine/anim/AnimatorTypes.h"

// The animator parameters the animation controller writes: the contract with the player's
// animator controller (resources/Animators/Player.json). Ids are computed once, at compile time.
namespace AnimatorParameters {

// The size is written out: an extra name fails to compile, but a missing one leaves an empty entry
// at the end.
inline constexpr std::array<std::string_view, 41> kNames = {
    "Forward", "Turn", "Crouch", "OnGround", "Jump", "JumpLeg", "Strafe", "StrafeDir", "Sprint", "IsMoving",
    "IsOnWater", "IsFlying", "Flying", "Gliding", "NearWall", "UseSuperheroLandings", "GroundedSpeedMultiplier",
    "Reset", "Die", "ClimbLow", "ClimbMedium", "ClimbHigh", "DoMelee", "Melee", "MeleeWeaponType",
    "MeleeWeaponAttackSpeed", "RangedWeaponType", "RangedWeaponShoot", "RangedWeaponRecharge", "ShootRopeFly",
    "ShootRopeDrag", "RopeFail", "GetIn", "GetOut", "JumpOut", "ForceGet", "VehicleType",
    "CharacterLeftFromVehicle", "StartInCar", "DeadInCar",
    "DoSmash",  // set by name every step
};

// The id comes from the spelling of the argument: ANIM_PARAM(Jump) defines JumpHash from the text
// "Jump". A misspelt name still compiles and yields an id for a different text, so it must match
// the animator's parameter exactly, including case.
#define ANIM_PARAM(name) inline constexpr int name##Hash = engine::AnimatorHash(#name);
ANIM_PARAM(Forward)
ANIM_PARAM(Turn)
ANIM_PARAM(Crouch)
ANIM_PARAM(OnGround)
ANIM_PARAM(Jump)
ANIM_PARAM(JumpLeg)
ANIM_PARAM(Strafe)
ANIM_PARAM(StrafeDir)
ANIM_PARAM(Sprint)
ANIM_PARAM(IsMoving)
ANIM_PARAM(IsOnWater)
ANIM_PARAM(IsFlying)
ANIM_PARAM(Flying)
ANIM_PARAM(Gliding)
ANIM_PARAM(NearWall)
ANIM_PARAM(UseSuperheroLandings)
ANIM_PARAM(GroundedSpeedMultiplier)
ANIM_PARAM(Reset)
ANIM_PARAM(Die)
ANIM_PARAM(ClimbLow)
ANIM_PARAM(ClimbMedium)
ANIM_PARAM(ClimbHigh)
ANIM_PARAM(DoMelee)
ANIM_PARAM(Melee)
ANIM_PARAM(MeleeWeaponType)
ANIM_PARAM(MeleeWeaponAttackSpeed)
ANIM_PARAM(RangedWeaponType)
ANIM_PARAM(RangedWeaponShoot)
ANIM_PARAM(RangedWeaponRecharge)
ANIM_PARAM(ShootRopeFly)
ANIM_PARAM(ShootRopeDrag)
ANIM_PARAM(RopeFail)
ANIM_PARAM(GetIn)
ANIM_PARAM(GetOut)
ANIM_PARAM(JumpOut)
ANIM_PARAM(ForceGet)
ANIM_PARAM(VehicleType)
ANIM_PARAM(CharacterLeftFromVehicle)
ANIM_PARAM(StartInCar)
ANIM_PARAM(DeadInCar)
#undef ANIM_PARAM

}  // namespace AnimatorParameters
