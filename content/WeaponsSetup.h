#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"

namespace content {

inline constexpr const char* kFistsTemplate = "Fists";
inline constexpr const char* kPistolTemplate = "Pistol";
inline constexpr const char* kBatTemplate = "Bat";
inline constexpr const char* kBlastTemplate = "Blast";
inline constexpr const char* kGrenadeTemplate = "Grenade";
inline constexpr const char* kRocketTemplate = "Rocket";
inline constexpr const char* kRifleTemplate = "Rifle";
inline constexpr const char* kShotgunTemplate = "Shotgun";
inline constexpr const char* kLasergunTemplate = "Lasergun";
inline constexpr const char* kLaserBeamTemplate = "LaserBeam";
inline constexpr const char* kGrenadesTemplate = "Grenades";          // thrown from the hand
inline constexpr const char* kAcidGrenadesTemplate = "AcidGrenades";
inline constexpr int kPlayerPistolSlot = 2;
inline constexpr int kPlayerHeavySlot = 4;
inline constexpr int kPlayerWeaponSlots = 8;  // fists, melee, additional, main, heavy, three for any
// The third slot for any weapon is bought before use (the shop's "Weapon slot" item).
inline constexpr int kPlayerLockedSlot = 7;
inline constexpr int32_t kWeaponSlotItem = 74;

// The weapon templates: fists, a pistol, a rifle and a shotgun (names match the shop's weapon
// items), a laser gun drawing a jagged beam from the pooled "LaserBeam" line, the bat, both thrown
// grenades and the blasts. Idempotent.
void RegisterWeaponTemplates();

// The scene step "Weapons": the ammunition manager with a container per ammunition item of the
// shop, the shot-feedback manager with its three flashes and the one tracer, the targeting
// manager with the crosshair, and the weapon HUD (ammunition text, weapon image, slot buttons).
void BuildWeapons(engine::GameObject& uiRoot);

// Arms a humanoid body: a weapon controller with the slots fists and melee (on the body), additional,
// main, heavy and two for any weapon (under its "WeaponsPlaceholder"), equipped from the saved
// loadout. The player's body also becomes the interactions manager's player and gets the HUD's
// ammunition text and weapon image.
void ArmBody(engine::GameObject& body, bool player);

}  // namespace content
