/*
 * Lets the player change what the weapon slots hold, through a slot dialog, an in-game choice
 * panel that pauses play, and a button bound to one fixed item. The dialog and the button look up
 * the player's controller anew on each use and do nothing to a slot when there is none. In the
 * dialog, CheckAvailable records on the helper whether its slot must be bought first, and GetImage
 * reads that mark, so the check has to come before the image. Buying refreshes the dialog, while
 * equipping closes it.
 */
#include "weapons/WeaponDialogPanel.h"

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "ui/GameplayUtils.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"
#include "ui/StuffManager.h"
#include "ui/UIGame.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponController.h"

namespace {

// Null for an empty name, an unknown template or one without a Weapon. The result belongs to the
// template, so it serves for reading traits such as kind and image, not for changing the weapon in
// hand.
const Weapon* WeaponOf(const GameItemWeapon& item) {
    engine::GameObject* prefab = item.WeaponName.empty() ? nullptr : engine::Templates::Get(item.WeaponName);
    return prefab ? prefab->GetComponent<Weapon>() : nullptr;
}

// The exact opposite of WeaponSlot::Available; the two must change together.
bool LockedBehindItem(const WeaponSlot& slot) { return slot.BuyToUnlock != 0 && !ShopManager::BoughtAlredy(slot.BuyToUnlock); }

}  // namespace

// The pointer leads into the controller's slot vector, so use it at once and don't keep it across
// a change of that vector.
WeaponSlot* DialogWeaponSlotHelper::RelatedSlot() const {
    WeaponController* wc = WeaponController::PlayerController();
    if (!wc || !wc->WeaponSet.ValidIndex(SlotIndex)) return nullptr;
    return &wc->WeaponSet.Slots[SlotIndex];
}

void WeaponDialogPanel::ProceedSlot(DialogSlotHelper& helper) {
    StuffManager::EquipWeapon(currItem, helper.SlotIndex, false);
    Deinit();
}

void WeaponDialogPanel::BuySlot(DialogSlotHelper& helper) {
    auto* slotButton = dynamic_cast<DialogWeaponSlotHelper*>(&helper);
    const WeaponSlot* slot = slotButton ? slotButton->RelatedSlot() : nullptr;
    // An unlock ID of 0 means the slot was never for sale, so there is nothing to buy.
    if (!slot || slot->BuyToUnlock == 0) return;
    BuyWeaponSlot(ItemsManager::Instance().GetItem(slot->BuyToUnlock), {});
}

bool WeaponDialogPanel::CheckAvailable(DialogSlotHelper& helper, GameItem* item) {
    auto* slotButton = dynamic_cast<DialogWeaponSlotHelper*>(&helper);
    auto* weaponItem = dynamic_cast<GameItemWeapon*>(item);
    if (!slotButton || !weaponItem) return false;
    const WeaponSlot* slot = slotButton->RelatedSlot();
    WeaponController* wc = WeaponController::PlayerController();
    if (!slot || !wc) return false;
    // Set before the weapon's kind is compared, so a locked slot is marked even when the answer
    // turns out false. The earlier returns leave the previous mark as it was.
    helper.BuyFirst = LockedBehindItem(*slot);
    const Weapon* weapon = WeaponOf(*weaponItem);
    if (!weapon) return false;
    return slot->WeaponSlotType == wc->GetTargetSlot(*weapon) || slot->WeaponSlotType == WeaponSlotTypes::Universal;
}

std::optional<engine::Sprite> WeaponDialogPanel::GetImage(DialogSlotHelper& helper) {
    // The lock takes precedence over a weapon the slot may already hold.
    if (helper.BuyFirst) return LockedSlotSprite;
    auto* slotButton = dynamic_cast<DialogWeaponSlotHelper*>(&helper);
    const WeaponSlot* slot = slotButton ? slotButton->RelatedSlot() : nullptr;
    engine::GameObject* prefab = slot ? slot->WeaponPrefab.Get() : nullptr;
    const Weapon* weapon = prefab ? prefab->GetComponent<Weapon>() : nullptr;
    if (!weapon || !weapon->image.IsSet()) return std::nullopt;
    return weapon->image;
}

void WeaponDialogPanel::BuyWeaponSlot(GameItem* item, const std::function<void()>& action) {
    if (ShopManager* shop = ShopManager::Instance()) shop->Buy(item);
    else engine::Log::Error("weapon dialog: no shop to buy the slot from");
    // The refresh and the action follow even without a shop, and the result of Buy is not read
    // here. The action therefore means that the attempt is over, not that the slot is owned.
    UpdatePanel(currItem);
    if (action) action();
}

// --- the in-game weapon choice -----------------------------------------------------------------

void ChooseWeaponPanel::OpenPanel() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    // A missing interactions manager counts as being on foot, and a missing player body as not
    // being a ragdoll, so neither keeps the panel shut.
    if (interactions && interactions->IsDrivingAVehicle()) return;
    PlayerManager* players = PlayerManager::Instance();
    const Human* body = players ? players->Player.Get() : nullptr;
    if (body && body->CurrentRagdoll()) return;
    gameObject().SetActive(true);
    if (UIGame* ui = UIGame::Instance()) ui->Pause();
    else GameplayUtils::PauseGame();
}

void ChooseWeaponPanel::ClosePanel() {
    gameObject().SetActive(false);
    GameplayUtils::ResumeGame();
}

// --- the fixed weapon button -------------------------------------------------------------------

void CustomWeaponLoader::AssignWeapon() {
    GameItem* item = ItemsManager::Instance().GetItem(referenceToGun);
    engine::Log::Info("hellooooo");
    engine::Log::Info("hell" + (item ? item->ShopVariables.Name : std::string()));
    auto* weaponItem = dynamic_cast<GameItemWeapon*>(item);
    PlayerManager* players = PlayerManager::Instance();
    WeaponController* wc = WeaponController::PlayerController();
    engine::GameObject* prefab = weaponItem ? engine::Templates::Get(weaponItem->WeaponName) : nullptr;
    // A null prefab also covers an unknown item and one that is not a weapon, which is why
    // weaponItem can be used below without its own test.
    if (!players || !wc || !prefab) {
        engine::Log::Error("CustomWeaponLoader: item " + std::to_string(referenceToGun) + " is no weapon the player can hold");
        return;
    }
    wc->EquipWeapon(WeaponItem{weaponItem->ID, engine::Ref<engine::GameObject>(prefab)}, index, false);
    // Without the flag the weapon is equipped but this button neither saves the loadout nor
    // notifies the shop. With it, the save comes first, so listeners of UpdateInfo run after the
    // loadout is stored.
    if (!saveLoadOut) return;
    engine::Log::Info("saving data");
    PlayerStoreProfile::SaveLoadout();
    if (ShopManager* shop = ShopManager::Instance()) shop->UpdateInfo.Raise();
}
