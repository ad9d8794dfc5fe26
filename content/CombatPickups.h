#pragma once
#include <string>

#include "common/IEvent.h"
#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"

namespace content {

inline constexpr const char* kMoneyPickupTemplate = "MoneyPickup";
inline constexpr const char* kEnergyPickupTemplate = "EnergyPickup";
inline constexpr const char* kWeaponPickupTemplate = "WeaponPickup";
inline constexpr const char* kQuestPickupTemplate = "QuestPickup";
inline constexpr const char* kCollectionPickupTemplate = "CollectionPickup";
// "BulletsPickup_mm9", ... and "HealthPack_Small", "HealthPack_Medium", "HealthPack_Large".
// The quest items a collect task drops, one template per kind: "QuestPickup_Phone", ...
std::string QuestPickupTemplate(QwestPickupType type);

// The pickup templates: money, ammunition of each of the guns' types, the three health packs,
// energy, a weapon (the pistol's item), a quest item and a collectible. Idempotent.
void RegisterPickupTemplates();

// Part of the "Weapons" step: the PickUpManager with the dropped kinds' templates, the combo
// manager with its HUD meter under `uiRoot` and the collectibles manager.
void BuildPickupsAndCombos(engine::GameObject& uiRoot, engine::Transform* parent);
// The sound of every pickup taken (and of the starter weapon handed over at the start).
inline constexpr const char* kPickupSound = "Audio/Pickup";

// A death's drop through the pickup manager (the pickupDrops service); nothing without one.
void DropPickupAt(PickupKind kind, const engine::Vector3& position, HitEntity& from);
// Bullets of one ammunition type; a type without a pickup template is logged and dropped nowhere.
void DropBulletsAt(AmmoTypes type, const engine::Vector3& position);

}  // namespace content
