#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "common/WeaponEnumerations.h"

class Weapon;

// One place in a character's hand: the template equipped there and its pooled instance.
struct WeaponSlot {
    WeaponSlotTypes WeaponSlotType = WeaponSlotTypes::None;
    engine::Ref<engine::GameObject> WeaponPrefab;  // none when empty
    engine::Ref<Weapon> WeaponInstance;
    engine::Ref<engine::GameObject> Placeholder;
    int32_t BuyToUnlock = 0;  // item ID; 0 for a slot that is always there

    // Not locked behind an item, or that item is bought.
    bool Available() const;
};

// The character's slots (fixed by scene data). While Locked, slot changes, equips and un-equips
// are refused.
struct WeaponSet {
    std::vector<WeaponSlot> Slots;
    bool Locked = false;

    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(Slots.size()); }
    WeaponSlot* GetFirstSlotOfType(WeaponSlotTypes type);
    int FirstSlotOfType(WeaponSlotTypes type) const;
    WeaponSlot* GetEmptySlotOfType(WeaponSlotTypes type);
    // The first available, empty slot of the type or Universal; -1 when none.
    int GetEmptySlotOfTypeInt(WeaponSlotTypes type) const;
    // The slot's template; null for an index outside the set.
    engine::GameObject* WeaponInSlot(int index) const;
    bool SlotIsEmpty(int index) const { return WeaponInSlot(index) == nullptr; }
};
