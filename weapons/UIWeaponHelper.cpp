/*
 * Ties a button to one weapon slot by index and turns a click into a switch or a purchase. The
 * slot is looked up through the player's controller on each call, so a player who is missing or
 * replaced needs no special handling. UpdateImage runs at start, on enabling and after a purchase.
 */
#include "weapons/UIWeaponHelper.h"

#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "ui/ShopManager.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponManager.h"

WeaponSlot* UIWeaponHelper::RelatedSlot() const {
    WeaponController* wc = WeaponController::PlayerController();
    if (!wc || !wc->WeaponSet.ValidIndex(RelatedSlotIndex)) return nullptr;
    // Points into the controller's own slot storage; use it at once and do not keep it.
    return &wc->WeaponSet.Slots[RelatedSlotIndex];
}

bool UIWeaponHelper::SlotIsLocked() const {
    const WeaponSlot* slot = RelatedSlot();
    // A BuyToUnlock of 0 means nothing has to be bought. A missing slot counts as not locked.
    return slot && slot->BuyToUnlock != 0 && !ShopManager::BoughtAlredy(slot->BuyToUnlock);
}

void UIWeaponHelper::Start() {
    if (!Button) Button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (!ButtonIcon) ButtonIcon = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    if (engine::Button* b = Button.Get()) b->OnClick().AddListener(*this, [this] { OnClick(); });
    UpdateImage();
}

void UIWeaponHelper::UpdateImage() {
    WeaponSlot* slot = RelatedSlot();
    engine::Image* icon = WeaponIcon ? WeaponIcon.Get() : ButtonIcon.Get();
    if (!slot || !slot->WeaponPrefab) {
        bool locked = SlotIsLocked();
        // A locked slot stays clickable because the click buys it; an unlocked empty one does not.
        if (Button) Button->SetInteractable(locked);
        if (icon) icon->SetSprite(locked ? LockedSlotSprite : EmptySlotIcon);
        return;
    }
    if (Button) Button->SetInteractable(true);
    Weapon* weapon = slot->WeaponPrefab->GetComponent<Weapon>();
    if (icon && weapon) icon->SetSprite(weapon->image);
}

void UIWeaponHelper::OnClick() {
    WeaponSlot* slot = RelatedSlot();
    if (!slot) return;
    if (SlotIsLocked()) {
        // The purchase of a locked slot's item (Services::purchases), then the new image.
        if (IItemPurchase* shop = Services::Current().purchases.Get()) shop->BuySlot(slot->BuyToUnlock, [this] { UpdateImage(); });
        return;
    }
    if (WeaponController* wc = WeaponController::PlayerController()) wc->ChooseSlot(RelatedSlotIndex);
    if (WeaponManager* manager = WeaponManager::Instance()) manager->CloseWeaponPanel();
}
