#include "ui/StuffManager.h"

#include <map>

#include "framework/BaseProfile.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopItems.h"

namespace {
std::map<int32_t, int32_t>& Sales() {
    static std::map<int32_t, int32_t> sales;
    return sales;
}
const GameItemSkin* AsSkin(const GameItem* item) { return dynamic_cast<const GameItemSkin*>(item); }
}  // namespace

void StuffManager::Init() {
    // A first start has nothing saved yet: that is no fault, so it starts a record quietly; a
    // stored value that cannot be read still gets the loader's warning.
    if (!BaseProfile::HasKey(PlayerStoreProfile::loadoutSavingKey)) {
        PlayerStoreProfile::CurrentLoadout = Game::Shop::Loadout();
        PlayerStoreProfile::SaveLoadout();
        return;
    }
    PlayerStoreProfile::LoadLoadout();
}

void StuffManager::OnlyEquipItem(GameItem* item, bool) {
    const GameItemSkin* skin = AsSkin(item);
    if (!skin) return;
    if (auto key = Game::Shop::Loadout::KeyFromSkinSlot(skin->Slot)) PlayerStoreProfile::CurrentLoadout.Skin[*key] = skin->ID;
}

void StuffManager::EquipItem(GameItem* item, bool equipOnly) {
    if (!item) return;
    if (AsSkin(item)) {
        OnlyEquipItem(item, equipOnly);
        PlayerStoreProfile::SaveLoadout();
    } else if (item->Type == ItemsTypes::Weapon) {
        EquipWeapon(item, 2, false);
    }
    item->OnEquip();
}

void StuffManager::OnlyUnequipSkin(GameItem* item, bool, bool) {
    const GameItemSkin* skin = AsSkin(item);
    if (!skin) return;
    auto key = Game::Shop::Loadout::KeyFromSkinSlot(skin->Slot);
    if (!key) return;
    int32_t& slot = PlayerStoreProfile::CurrentLoadout.Skin[*key];
    if (slot == skin->ID) slot = 0;
}

void StuffManager::UnequipSkin(GameItem* skin, bool withAbility, bool withoutUpdate) {
    OnlyUnequipSkin(skin, withAbility, withoutUpdate);
    if (skin) skin->OnUnequip();
}

bool StuffManager::CanEquipInstantly(GameItem*, bool) { return false; }

bool StuffManager::AlredyEquiped(const GameItem* item) {
    if (!item) return false;
    for (int32_t id : PlayerStoreProfile::CurrentLoadout.AllValues())
        if (id == item->ID) return true;
    return false;
}

int32_t StuffManager::EquipWeapon(GameItem* item, int slotIndex, bool temporary) {
    if (slotIndex < 0) return -1;
    int32_t& slot = PlayerStoreProfile::CurrentLoadout.Weapons[Game::Shop::Loadout::KeyFromWeaponSlot(slotIndex)];
    int32_t previous = slot;
    slot = item ? item->ID : 0;
    if (!temporary) PlayerStoreProfile::SaveLoadout();
    return previous;
}

int32_t SalesManager::GetSale(int32_t itemId) {
    auto it = Sales().find(itemId);
    return it == Sales().end() ? 0 : it->second;
}
void SalesManager::SetSale(int32_t itemId, int32_t percent) { Sales()[itemId] = percent; }
void SalesManager::Clear() { Sales().clear(); }
