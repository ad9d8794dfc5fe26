/*
 * Searches a character's slots in order, by type and emptiness, where empty means having no
 * template. The first match wins, so slot order is priority.
 */
#include "weapons/WeaponSet.h"

#include "ui/ShopManager.h"
#include "weapons/Weapon.h"

bool WeaponSlot::Available() const { return BuyToUnlock == 0 || ShopManager::BoughtAlredy(BuyToUnlock); }

WeaponSlot* WeaponSet::GetFirstSlotOfType(WeaponSlotTypes type) {
    int i = FirstSlotOfType(type);
    return i < 0 ? nullptr : &Slots[i];
}

int WeaponSet::FirstSlotOfType(WeaponSlotTypes type) const {
    for (size_t i = 0; i < Slots.size(); ++i)
        if (Slots[i].WeaponSlotType == type) return static_cast<int>(i);
    return -1;
}

// Unlike GetEmptySlotOfTypeInt, this ignores Universal slots and may return a locked one.
WeaponSlot* WeaponSet::GetEmptySlotOfType(WeaponSlotTypes type) {
    for (auto& slot : Slots)
        if (slot.WeaponSlotType == type && !slot.WeaponPrefab) return &slot;
    return nullptr;
}

int WeaponSet::GetEmptySlotOfTypeInt(WeaponSlotTypes type) const {
    for (size_t i = 0; i < Slots.size(); ++i) {
        const WeaponSlot& s = Slots[i];
        // With slot 0 filled, slot 1 Universal but locked and slot 2 Universal and free, the
        // result is 2.
        if ((s.WeaponSlotType == type || s.WeaponSlotType == WeaponSlotTypes::Universal) && s.Available() && !s.WeaponPrefab)
            return static_cast<int>(i);
    }
    return -1;
}

engine::GameObject* WeaponSet::WeaponInSlot(int index) const {
    // An index outside the set therefore reads as empty in SlotIsEmpty.
    return ValidIndex(index) ? Slots[index].WeaponPrefab.Get() : nullptr;
}
