// The shop's screen: the category tabs and item lists, the selected item's buttons and panels.
#include <algorithm>

#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "framework/Preferences.h"
#include "ui/GameplayUtils.h"
#include "ui/ShopManager.h"
#include "ui/StuffManager.h"

namespace {
// Parts of the screen may be missing, so a null object is skipped and callers can pass the result
// of Ref::Get() unchecked.
void Show(engine::GameObject* o, bool value) {
    if (o) o->SetActive(value);
}
// A null scale changes only the colour: category tabs are painted that way, while list items also
// grow or shrink. An element that is null or has no Back image is ignored.
void Paint(ShopElement* element, const engine::Color& color, const engine::Vector3* scale) {
    engine::Image* back = element ? element->Back.Get() : nullptr;
    if (!back) return;
    back->SetColor(color);
    if (scale) back->transform().SetLocalScale(*scale);
}
}  // namespace

// --- contents --------------------------------------------------------------------------------

void ShopManager::FillShopStuff() {
    // Cleared before the tabs are checked, so a repeated call does not add the tabs twice, and a
    // screen without a tab strip leaves the contents empty instead of stale.
    ShopStuff.clear();
    engine::GameObject* tabs = Links.Categories.Get();
    if (!tabs) return;
    for (int i = 0; i < tabs->transform().ChildCount(); ++i) {
        auto* category = tabs->transform().GetChild(i)->gameObject().GetComponent<ShopCategory>();
        GameItem* header = category ? category->GetGameItem() : nullptr;
        // The header item supplies the kind under which the tab is filed, so a child with no
        // ShopCategory, or whose header does not resolve, is left out together with its list.
        if (!header) continue;
        ShopContentsCategory entry;
        entry.category.Reset(category);
        for (ShopItem* item : category->Items()) entry.items.emplace_back(item);
        ShopStuff[header->Type].push_back(std::move(entry));
    }
}

// The first match wins, searching by kind and then in tab and list order. Both outputs are written
// on every path, so after a miss the caller gets nulls and not the values it passed in.
bool ShopManager::GetShopItem(int32_t itemId, ShopItem*& item, ShopCategory*& category) const {
    for (const auto& [type, categories] : ShopStuff)
        for (const ShopContentsCategory& c : categories)
            for (const auto& ref : c.items)
                if (ShopItem* i = ref.Get(); i && i->ItemId == itemId) {
                    item = i;
                    category = c.category.Get();
                    return true;
                }
    item = nullptr;
    category = nullptr;
    return false;
}

// The order follows the map, by kind first and by tab position only within a kind: tabs of kinds
// 3, 1, 3 come back as 1, 3, 3. Use the tab strip itself where the visible order matters, as
// GetFirstCategory does.
std::vector<ShopCategory*> ShopManager::GetShopCategores() const {
    std::vector<ShopCategory*> out;
    for (const auto& [type, categories] : ShopStuff)
        for (const ShopContentsCategory& c : categories)
            if (ShopCategory* category = c.category.Get()) out.push_back(category);
    return out;
}

namespace {
// Appends to the list without clearing it, so results of several calls can be gathered in one
// vector. Elements whose ID finds no catalogue item are passed over before match sees them.
template <class Match>
void Collect(const ShopContents& stuff, std::vector<ShopItem*>& list, Match match) {
    for (const auto& [type, categories] : stuff)
        for (const ShopContentsCategory& c : categories)
            for (const auto& ref : c.items)
                if (ShopItem* i = ref.Get())
                    if (GameItem* item = i->GetGameItem(); item && match(item->ShopVariables)) list.push_back(i);
}
}  // namespace

// The level must be equal, not merely reached: asking for 2 returns items that need VIP 2 and
// leaves out those that need 1.
void ShopManager::GetShopItemsByVip(std::vector<ShopItem*>& list, int32_t vipLevel) const {
    Collect(ShopStuff, list, [vipLevel](const ShopVariablesRecord& v) { return v.VipLvl == vipLevel; });
}

void ShopManager::GetShopItemsByLevel(std::vector<ShopItem*>& list, int32_t playerLvl) const {
    Collect(ShopStuff, list, [playerLvl](const ShopVariablesRecord& v) { return v.playerLvl == playerLvl; });
}

// Reads the list from the scene through Items() and not from ShopStuff, so it works before
// FillShopStuff has run. A category with no items gives null.
ShopItem* ShopManager::GetFirstItemInCategory(const ShopCategory& category) {
    std::vector<ShopItem*> items = category.Items();
    return items.empty() ? nullptr : items.front();
}

ShopCategory* ShopManager::GetFirstCategory() const {
    engine::GameObject* tabs = Links.Categories.Get();
    if (!tabs) return nullptr;
    // A hidden tab (the buy-item highlights keep only a few) would open a list with no tab over it.
    for (int i = 0; i < tabs->transform().ChildCount(); ++i)
        if (engine::GameObject& tab = tabs->transform().GetChild(i)->gameObject(); tab.ActiveSelf())
            if (auto* category = tab.GetComponent<ShopCategory>()) return category;
    return nullptr;
}

// Judged by whether the tab strip is visible in the hierarchy, not by shopOpen, so the two can
// differ while the screen is being switched.
bool ShopManager::IsOpen() {
    ShopManager* shop = Instance();
    engine::GameObject* tabs = shop ? shop->Links.Categories.Get() : nullptr;
    return tabs && tabs->ActiveInHierarchy();
}

// --- selection -------------------------------------------------------------------------------

void ShopManager::ChangeCategory(ShopCategory* category) {
    // The old category is closed before the new one opens. The order matters when both are the
    // same: the list is hidden and shown again and the tab ends in its "on" colour. A null
    // category just closes the current one. While shopOpen is false the list changes but the
    // selection stays.
    if (ShopCategory* old = ActiveCategory.Get()) {
        Show(old->Container.Get(), false);
        Paint(old, Icons.ShopCategoryOff, nullptr);
    }
    ActiveCategory.Reset(category);
    if (!category) return;
    Show(category->Container.Get(), true);
    Paint(category, Icons.ShopCategoryOn, nullptr);
    // The list opens on its first page, which selects the item there.
    if (shopOpen)
        if (ShopItem* first = GetFirstItemInCategory(*category)) SelectItem(*first);
}

void ShopManager::SelectItem(ShopItem& shopItem) {
    GameItem* item = shopItem.GetGameItem();
    // An element without a catalogue item leaves both the highlight and the selection as they
    // were.
    if (!item) return;
    if (ShopItem* old = CurrentSelectedShopItem.Get(); old && old != &shopItem) Paint(old, Icons.ShopItemOff, &Icons.ShopItemBackScaleOff);
    Paint(&shopItem, Icons.ShopItemOn, &Icons.ShopItemBackScaleOn);
    CurrentSelectedShopItem.Reset(&shopItem);
    SelectItem(item);
}

// --- refresh ---------------------------------------------------------------------------------

void ShopManager::ManageBuyButton(BuyButtonView* button, GameItem* item) {
    if (!button) return;
    // A null item hides the button; RefreshScreen relies on this to switch off the ammunition
    // buttons.
    if (!item || !ItemAvailableForBuy(item)) {
        button->gameObject().SetActive(false);
        return;
    }
    button->gameObject().SetActive(true);
    const ShopVariablesRecord& v = item->ShopVariables;
    // The stack label appears only for more than one unit per purchase: 30 is shown with a leading
    // plus, 1 hides the label.
    button->SetActiveStack(v.PerStackAmount > 1);
    if (v.PerStackAmount > 1) button->SetStack("+" + StringsUtility::FormatNumber(v.PerStackAmount));
    if (!v.ItemIcon.empty()) button->SetIcon(v.ItemIcon);
    button->SetPrice(StringsUtility::FormatNumber(Cost(item)));
    // A price the player cannot pay only changes colour. The button stays active, so it can still
    // be clicked.
    button->SetPriceColor(EnoughMoneyToBuyItem(item) ? Icons.AvailablePriceColor : Icons.NotAvailablePriceColor);
    button->SetCurrencyIcon(v.gemPrice ? Icons.Gems : Icons.Money);
    button->SetCurrencyColor(v.gemPrice ? Icons.GemColor : Icons.MoneyColor);
}

// Here interactable decides whether the button is shown at all, not whether it is greyed out. The
// label is written even when the button ends up hidden.
void ShopManager::ManageEquipButton(bool interactable, bool alreadyEquiped) {
    if (engine::Text* label = Links.EquipButtonLabel.Get()) label->SetText(alreadyEquiped ? Icons.Unequip : Icons.Equip);
    Show(Links.EquipButton.Get(), interactable);
}

void ShopManager::RefreshScreen() {
    // Hidden up front because only the vehicle branch below turns it on again; otherwise it would
    // stay visible after moving from a vehicle to another kind.
    Show(Links.ResetVehicleButton.Get(), false);
    GameItem* item = CurrentSelectedItem;
    // With nothing selected, the remaining buttons and panels keep what they last showed.
    if (!item) {
        engine::Log::Info("Returning without updating");
        return;
    }
    const bool forSale = ItemAvailableForBuy(item);
    const bool equipped = StuffManager::AlredyEquiped(item);
    ManageBuyButton(Links.BuySelectedItemButton.Get(), item);
    ManageBuyButton(Links.BuySelectedItemButtonOnReward.Get(), item);
    ManageBuyButton(Links.BuySelectedItemButtonOfGalleyOnReward.Get(), item);
    // The ammunition of an owned weapon.
    GameItem* ammo = CurrentSelectedAmmoItem;
    // Ammunition is offered only once the selected item itself is owned; otherwise null is passed
    // on and both ammunition buttons hide.
    const bool ammoShown = ammo && ItemAvailableForBuy(ammo) && BoughtAlredy(item);
    ManageBuyButton(Links.BuySelectedItemAmmoButton.Get(), ammoShown ? ammo : nullptr);
    ManageBuyButton(Links.BuySelectedItemAmmoButtonOnReward.Get(), ammoShown ? ammo : nullptr);

    // An item that can still be bought gets no equip button, even if it already passes the equip
    // check.
    const bool canEquip = ItemAvailableForEquip(item) && !forSale;
    if (item->Type == ItemsTypes::Vehicle) {
        // An equipped vehicle hides the button instead of offering to unequip it. The reset button
        // takes over when the garage reports that it does not hold the main vehicle.
        ManageEquipButton(canEquip && !equipped, false);
        const IMainVehicle* garage = Services::Current().mainVehicle.Get();
        Show(Links.ResetVehicleButton.Get(), equipped && garage && !garage->HoldsMainVehicle());
    } else ManageEquipButton(canEquip, equipped);

    // Must come after the general button handling, since it overrides the buy, reward and equip
    // states set there. Whether a model is equipped is decided by the stored model index, not by
    // StuffManager.
    if (auto* model = dynamic_cast<GameItemCharacterModel*>(item)) {
        // A model is had for a video only.
        if (BuyButtonView* buy = Links.BuySelectedItemButton.Get()) buy->gameObject().SetActive(false);
        if (BuyButtonView* reward = Links.BuySelectedItemButtonOnReward.Get()) reward->gameObject().SetActive(forSale);
        ManageEquipButton(!forSale, model->characterModelIndex == Preferences::Instance().CharacterModelIndex());
        engine::Log::Info("showAdForBuying: " + std::string(forSale ? "true" : "false") + ", currently selected item: " + item->ShopVariables.Name);
    }
    engine::Log::Info("Updating shop info");
    if (ShopInfoPanelManager* info = Links.InfoPanelManager.Get()) info->ShowItemInfo(*item, false);
    // Ownership is passed as availability, so the level and VIP requirement fades away for an item
    // the player already has.
    if (ShopInfoRequirementPanel* requirement = Links.InfoRequirementPanel.Get()) requirement->ShowItemRequirement(*item, BoughtAlredy(item));
    for (auto& option : listOfClothingOptions) Show(option.Get(), false);
}

void ShopManager::ActivateVipPanel(bool value) {
    Show(BuyVipPanel.Get(), value);
    // Raised on closing as well as opening, so the selected item's buttons are refreshed either
    // way.
    UpdateInfo.Raise();
}

void ShopManager::ActivateLevelPanel(bool value) {
    Show(BuyLevelPanel.Get(), value);
    UpdateInfo.Raise();
}

bool ShopManager::OpenDialogPanel(GameItem& item) {
    for (const auto& ref : Links.DialogPanelPrefabs) {
        ShopDialogPanel* dialog = ref.Get();
        if (!dialog || !dialog->Serves(item.Type)) continue;
        Show(Links.DialogPanelPlaceholder.Get(), true);
        // Has to be set before UpdateDialogPanel, which fills whatever currDialogPanel points to.
        currDialogPanel.Reset(dialog);
        dialog->gameObject().SetActive(true);
        UpdateDialogPanel(item);
        return true;
    }
    return false;
}

void ShopManager::UpdateDialogPanel(GameItem& item) {
    if (ShopDialogPanel* dialog = currDialogPanel.Get()) dialog->UpdatePanel(&item);
}
