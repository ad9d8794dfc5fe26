#pragma once
#include "engine/core/GameObject.h"

namespace content {

inline constexpr const char* kMoneyPickupTemplate = "MoneyPickup";
inline constexpr const char* kEnergyPickupTemplate = "EnergyPickup";
inline constexpr const char* kWeaponPickupTemplate = "WeaponPickup";
inline constexpr const char* kQuestPickupTemplate = "QuestPickup";
inline constexpr const char* kCollectionPickupTemplate = "CollectionPickup";
// "BulletsPickup_mm9", ... and "HealthPack_Small", "HealthPack_Medium", "HealthPack_Large".

// The pickup templates: money, ammunition of each of the guns' types, the three health packs,
// energy, a weapon (the pistol's item), a quest item and a collectible. Idempotent.
void RegisterPickupTemplates();

// Part of the "Weapons" step: the PickUpManager with the dropped kinds' templates, the combo
// manager with its HUD meter under `uiRoot`, the collectibles manager, and the deaths' drops
// joined to the pickup manager.
void BuildPickupsAndCombos(engine::GameObject& uiRoot, engine::Transform* parent);

}  // namespace content
