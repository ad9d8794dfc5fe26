/*
 * Drives the quick-select dialogs: a click on a slot button goes to its dialog, which either buys
 * the slot or puts its current item there, then talks to the host screen. UpdatePanel runs the
 * other way, asking the dialog's virtual methods for availability, picture and highlight and
 * handing the answers to each button. The superpower dialog reads the ability arrays and the skin
 * dialog the worn loadout, so neither keeps a copy of the slots.
 */
#include "ui/SlotDialogs.h"

#include <algorithm>

#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "ui/PlayerAbilityManager.h"
#include "ui/StuffManager.h"

std::optional<engine::Sprite> ItemIconSprite(const GameItem* item) {
    if (!item) return std::nullopt;
    if (!item->ShopVariables.ItemIcon.empty()) return engine::Sprite{item->ShopVariables.ItemIcon, {}};
    // A weapon without an icon of its own shows its weapon's picture.
    if (auto* weapon = dynamic_cast<const GameItemWeapon*>(item); weapon && !weapon->WeaponName.empty())
        return engine::Sprite{weapon->WeaponName, {}};
    return std::nullopt;
}

// --- slot buttons ----------------------------------------------------------------------------

void DialogSlotHelper::Awake() {
    if (!Button) Button.Reset(GetComponent<engine::Button>());
    if (!ButtonIcon) ButtonIcon.Reset(GetComponent<engine::Image>());
    if (engine::Button* b = Button.Get()) b->OnClick().AddListener(*this, [this] { OnClick(); });
}

void DialogSlotHelper::OnClick() {
    ShopDialogPanel* dialog = DialogPanel.Get();
    if (!dialog) return;
    // A slot still to be bought takes no item on this click, and the weapon page is not asked for.
    if (BuyFirst) {
        dialog->BuySlot(*this);
        return;
    }
    // ProceedSlot may close the dialog, as the superpower one does, yet the dialog is used again
    // on the next line, so closing must leave the object alive.
    dialog->ProceedSlot(*this);
    if (IShopDialogHost* host = dialog->Host()) host->ShowWeaponPage();
}

void DialogSlotHelper::UpdateSlot(bool isAvailable, const std::optional<engine::Sprite>& sprite, bool highlighted) {
    if (engine::Button* b = Button.Get()) b->SetInteractable(isAvailable);
    if (engine::Image* icon = ButtonIcon.Get()) {
        engine::Color colour = isAvailable ? AvailavleColor : NotAvailavleColor;
        // The highlight changes the colour alone; an unavailable slot can be highlighted and still
        // refuse clicks.
        if (highlighted) colour = HighlightedColor;
        icon->SetColor(colour);
    }
    if (engine::Image* item = ItemIcon.Get()) {
        item->gameObject().SetActive(sprite.has_value());
        if (sprite) item->SetSprite(*sprite);
    }
}

// --- the base dialog -------------------------------------------------------------------------

bool ShopDialogPanel::Serves(ItemsTypes type) const {
    return std::find(DialogPanelTypes.begin(), DialogPanelTypes.end(), type) != DialogPanelTypes.end();
}

void ShopDialogPanel::UpdatePanel(GameItem* item) {
    // A null item keeps the previous one, so a refresh without an argument repaints for the item
    // already being placed.
    if (item) currItem = item;
    for (auto& ref : DialogHelpers) {
        DialogSlotHelper* helper = ref.Get();
        if (!helper) continue;
        // Availability first: a weapon slot learns there whether it must be bought.
        const bool available = CheckAvailable(*helper, currItem);
        helper->UpdateSlot(available, GetImage(*helper), CheckHighlighted(*helper, currItem));
    }
}

void ShopDialogPanel::Deinit() {
    if (IShopDialogHost* host = Host()) host->CloseDialogPanel(*this);
}

IShopDialogHost* ShopDialogPanel::Host() { return GetComponentInParent<IShopDialogHost>(true); }

// --- superpowers -----------------------------------------------------------------------------

void SuperPowerDialogPanel::ProceedSlot(DialogSlotHelper& helper) {
    // A current item that is not an ability becomes null here, which EquipAbility ignores; the
    // shop is still refreshed and the dialog closed.
    StuffManager::EquipAbility(dynamic_cast<GameItemAbility*>(currItem), helper.SlotIndex);
    if (IShopDialogHost* host = Host()) host->RefreshShop();
    Deinit();
}

bool SuperPowerDialogPanel::CheckAvailable(DialogSlotHelper& helper, GameItem* item) {
    auto* slot = dynamic_cast<DialogSuperpowerSlotHelper*>(&helper);
    auto* ability = dynamic_cast<GameItemAbility*>(item);
    // Both casts must succeed, so with no item chosen every slot is unavailable.
    return slot && ability && slot->Active == ability->IsActive;
}

std::optional<engine::Sprite> SuperPowerDialogPanel::GetImage(DialogSlotHelper& helper) {
    auto* slot = dynamic_cast<DialogSuperpowerSlotHelper*>(&helper);
    if (!slot || helper.SlotIndex < 0) return std::nullopt;
    const int index = helper.SlotIndex;
    int32_t id = 0;
    // Active and passive slots are numbered separately, each from 0, and each index is checked
    // against its own limit before the array is read. An index past the limit leaves the ID at 0,
    // which shows as an empty slot.
    if (slot->Active && index < PlayerAbilityManager::ActiveSlots) id = PlayerAbilityManager::ActiveAbilities[index];
    if (!slot->Active && index < PlayerAbilityManager::PassiveSlots) id = PlayerAbilityManager::PasiveAbilities[index];
    return id ? ItemIconSprite(ItemsManager::Instance().GetItem(id)) : std::nullopt;
}

// --- skins -----------------------------------------------------------------------------------

std::optional<engine::Sprite> SkinDialogPanel::GetImage(DialogSlotHelper& helper) {
    auto* slot = dynamic_cast<DialogSkinSlotHelper*>(&helper);
    return slot ? ItemIconSprite(StuffManager::ItemInSkinSlot(slot->SlotType)) : std::nullopt;
}
