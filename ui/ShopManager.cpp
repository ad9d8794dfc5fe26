/*
 * Runs the shop: it records what was bought, decides what may be bought or equipped, takes payment
 * and lets items be tried on while browsing. Ownership is kept in two maps from item ID to amount,
 * one for coin prices and one for gem prices, loaded from the profile when first needed and
 * written back after changes. Buy checks availability and balance before it charges and hands
 * over; exchanges and rewarded videos return later through callbacks. Enable and Disable enclose a
 * browsing session, and Disable goes back to the saved loadout so that try-ons which were not
 * bought do not stay.
 */
#include "ui/ShopManager.h"

#include "common/Services.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <climits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/BaseProfile.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "framework/Preferences.h"
#include "ui/GameplayUtils.h"
#include "ui/PlayerAbilityManager.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/PreviewManager.h"
#include "ui/ShopItems.h"
#include "ui/StuffManager.h"
#include "ui/AdsUtility.h"
#include "ui/Exchange.h"
#include "ui/SalesManager.h"

namespace {

// The item's gemPrice flag picks the map. An ID present only in the other map therefore counts as
// not bought, so callers must pass the flag of the item itself.
std::map<int32_t, int32_t>& MapOf(bool gems) { return gems ? ShopManager::BoughtItemsGems : ShopManager::BoughtItemsCoins; }
// The prefix keeps the gem arrays apart from the coin arrays in the same profile.
std::string KeysName(bool gems) { return gems ? std::string(ShopManager::GemsPrefix) + ShopManager::BIKeysArrayName : ShopManager::BIKeysArrayName; }
std::string ValuesName(bool gems) {
    return gems ? std::string(ShopManager::GemsPrefix) + ShopManager::BIValuesArrayName : ShopManager::BIValuesArrayName;
}

// Replaces the map in memory instead of merging into it, and leaves it empty when no keys are
// stored. With 3 keys and 2 values the mismatch is logged and the first two pairs are kept.
void LoadMap(bool gems) {
    auto& map = MapOf(gems);
    map.clear();
    auto keys = BaseProfile::ResolveArray<int32_t>(KeysName(gems));
    auto values = BaseProfile::ResolveArray<int32_t>(ValuesName(gems));
    if (!keys) return;
    size_t kn = keys->size(), vn = values ? values->size() : 0;
    if (kn != vn) engine::Log::Error("ShopManager: " + KeysName(gems) + " holds " + std::to_string(kn) + " keys and " + std::to_string(vn) +
                                     " values; the keys without a value are dropped");
    // The shorter length; a key stored twice keeps its last value.
    for (size_t i = 0; i < std::min(kn, vn); ++i) map[(*keys)[i]] = (*values)[i];
}

// LoadMap pairs the two arrays by index, so both are filled in the same pass. A map holding 5 with
// amount 1 and 9 with amount 30 is stored as keys 5, 9 and values 1, 30.
void SaveMap(bool gems) {
    std::vector<int32_t> keys, values;
    for (auto& [k, v] : MapOf(gems)) {
        keys.push_back(k);
        values.push_back(v);
    }
    BaseProfile::StoreArray(values, ValuesName(gems));
    BaseProfile::StoreArray(keys, KeysName(gems));
}

// A null item gives a null result, so callers need no check of their own.
const GameItemCharacterModel* AsModel(const GameItem* item) { return dynamic_cast<const GameItemCharacterModel*>(item); }

// Ownership of the built-in character models; none for other items and other indexes.
std::optional<bool> ModelOwned(const GameItem* item) {
    const GameItemCharacterModel* model = AsModel(item);
    if (!model) return std::nullopt;
    switch (model->characterModelIndex) {
        case 0: return true;
        case 1: return Preferences::Instance().CharacterValdrekUnlocked() != 0;
        case 2: return Preferences::Instance().CharacterTerrinUnlocked() != 0;
        default: return std::nullopt;
    }
}

bool IsSkinType(const GameItem* item) { return item->Type == ItemsTypes::Clothes || item->Type == ItemsTypes::Accessory; }

}  // namespace

void ShopManager::Awake() {
    RegisterInstance();
    // Registration comes before this check, so a shop that wakes after the setup was done still
    // becomes the registered instance.
    if (inited) return;
    ItemCatalogue::LoadIntoRegistry();
    ItemsManager::Instance().Init();
    StuffManager::Init();
    PlayerAbilityManager::LoadAbilities();
    PlayerAbilityManager::EnableEbilities();
    if (ShopInfoPanelManager* info = Links.InfoPanelManager.Get()) info->Init();
    LoadBI();
    SalesManager::Init();
    shownCharacterModel = Preferences::Instance().CharacterModelIndex();
    inited = true;
    UpdateInfo.Add(*this, [this] { RefreshScreen(); });
    FillShopStuff();
}

void ShopManager::OnDestroy() {
    // A scene unloaded with the shop open must not leave every later resume refused.
    if (shopOpen) shopOpen = false;
    UnregisterInstance();
}

// --- store -----------------------------------------------------------------------------------

bool ShopManager::BoughtAlredy(const GameItem* item) {
    if (!item) return false;
    // For the three built-in models the preferences decide, whatever the maps hold. For the rest
    // the presence of the ID counts and not its amount, so an entry with amount 0 is still bought.
    if (auto owned = ModelOwned(item)) return *owned;
    // Loading on first use keeps an early question from taking a map not yet filled for "nothing
    // bought".
    if (!biLoaded) LoadBI();
    return MapOf(item->ShopVariables.gemPrice).count(item->ID) > 0;
}

bool ShopManager::BoughtAlredy(int32_t itemId) { return BoughtAlredy(ItemsManager::Instance().GetItem(itemId)); }

int32_t ShopManager::GetBIValue(int32_t id, bool inGems) {
    if (!biLoaded) LoadBI();
    auto& map = MapOf(inGems);
    // Uses find because indexing would create the missing entry, and BoughtAlredy would then
    // report the item as owned. A result of 0 can mean a missing entry or a stored zero.
    auto it = map.find(id);
    return it == map.end() ? 0 : it->second;
}

void ShopManager::SetBIValue(int32_t id, int32_t value) {
    if (!biLoaded) LoadBI();
    BoughtItemsCoins[id] = value;
    SaveBI();
}

void ShopManager::DeleteFromBI(int32_t id, bool fromGems) {
    if (!biLoaded) LoadBI();
    // The entry is erased and not set to 0, since an entry with amount 0 would still count as
    // bought.
    MapOf(fromGems).erase(id);
    SaveBI();
}

void ShopManager::SaveBI() {
    SaveMap(false);
    SaveMap(true);
}

void ShopManager::LoadBI() {
    LoadMap(false);
    LoadMap(true);
    biLoaded = true;
}

void ShopManager::ClearBI(bool coinsOnly) {
    // The keys arrays go (the values alone read as nothing); the maps are emptied as well.
    BaseProfile::ClearArray<int32_t>(KeysName(false));
    BoughtItemsCoins.clear();
    if (!coinsOnly) {
        BaseProfile::ClearArray<int32_t>(KeysName(true));
        BoughtItemsGems.clear();
    }
}

// --- rules -----------------------------------------------------------------------------------

bool ShopManager::ItemAvailableForBuy(const GameItem* item) {
    if (!item) return false;
    // The index range is tested first because ModelOwned has no value outside 0 to 2 for a model,
    // and there would be nothing to dereference. These models are for sale only until they are
    // owned.
    if (const GameItemCharacterModel* model = AsModel(item); model && model->characterModelIndex >= 0 && model->characterModelIndex <= 2) {
        return !*ModelOwned(item);
    }
    const ShopVariablesRecord& v = item->ShopVariables;
    // An owned item is judged by its amount alone; the level and VIP limits below apply to the
    // first purchase. With a maximum of 100 and stacks of 30, holding 60 gives 90 and another
    // purchase is allowed, while holding 70 gives 100, which is not below the maximum, and is
    // refused.
    if (BoughtAlredy(item)) {
        if (v.MaxAmount == 0) return item->CanBeBought();
        if (v.MaxAmount < 2) return false;
        // In 64 bits: a count near the maximum must not wrap into "room left".
        int64_t after = static_cast<int64_t>(GetBIValue(item->ID, v.gemPrice)) + v.PerStackAmount;
        return after < v.MaxAmount && item->CanBeBought();
    }
    if (v.playerLvl > PlayerInfoManager::Level() || v.VipLvl > PlayerInfoManager::VipLevel()) return false;
    return item->CanBeBought();
}

bool ShopManager::ItemAvailableForEquip(const GameItem* item) {
    // Items with InstantEquip are left out because Grant already equips them when they are handed
    // over.
    return item && BoughtAlredy(item) && !item->ShopVariables.InstantEquip && item->CanBeEquiped();
}

int32_t ShopManager::Cost(const GameItem* item) {
    if (!item) return 0;
    double price = item->ShopVariables.price;
    double sale = SalesManager::GetSale(item->ID);
    // 15 at 10 % is 13.5, then truncated: 13 (whole-number division first would give 14).
    return static_cast<int32_t>(std::trunc(price - price * sale / 100));
}

bool ShopManager::EnoughMoneyToBuyItem(const GameItem* item) {
    if (!item) return false;
    int32_t balance = item->ShopVariables.gemPrice ? PlayerInfoManager::Gems() : PlayerInfoManager::Money();
    // Compares with the price after the sale, which is the same amount Buy takes, so paying cannot
    // push the balance below zero.
    return balance >= Cost(item);
}

// --- actions ---------------------------------------------------------------------------------

void ShopManager::ReportBought(GameItem& item) { ItemBoughtEvent.Raise(item); }

void ShopManager::Buy(GameItem* item) {
    if (ShowDebug && item) engine::Log::Info("try buy item " + item->ShopVariables.Name);
    if (!item) {
        engine::Log::Error("ShopManager: Buy fail!");
        return;
    }
    // Nothing is charged for an item that is not for sale (at its maximum, owned one-off, locked).
    if (!ItemAvailableForBuy(item)) {
        engine::Log::Warning("ShopManager: " + item->ShopVariables.Name + " is not for sale");
        return;
    }
    if (!EnoughMoneyToBuyItem(item)) {
        // Too small a balance leads to a panel instead of a purchase. The coin panel is given the
        // item, so that the purchase can go on once the exchange is done.
        if (item->ShopVariables.gemPrice) ActivateGemsPanel(true);
        else ActivateMoneyPanel(true, item);
        return;
    }
    // Worked out once, so the amount charged and the amount added to the total spent are the same.
    int32_t cost = Cost(item);
    if (item->ShopVariables.gemPrice) {
        PlayerInfoManager::SetGems(PlayerInfoManager::Gems() - cost);
    } else {
        PlayerInfoManager::SetMoney(PlayerInfoManager::Money() - cost);
        // The total spent grows with spending.
        if (PlayerInfoManager* info = PlayerInfoManager::Instance()) info->AddSpendMoney(cost);
    }
    // The event goes out after the payment but before the item is handed over, so a listener
    // should not count on the new ownership yet.
    ReportBought(*item);
    Give(item, true);
    if (shopOpen && item->Type == ItemsTypes::Weapon) KeepBoughtWeapon(*item);
}

void ShopManager::KeepBoughtWeapon(GameItem& item) {
    // Bought while tried on in the try-out slot: the saved record takes it there, so closing the
    // shop (which reloads the saved record) keeps it in hand. Other try-ons stay unsaved.
    const std::string key = Game::Shop::Loadout::KeyFromWeaponSlot(2);
    // CurrentLoadout is borrowed for the save: the live state is copied, the stored record loaded
    // over it, changed and saved, and the copy put back at the end. Saving the live state directly
    // would store the other try-ons as well.
    Game::Shop::Loadout live = PlayerStoreProfile::CurrentLoadout;
    PlayerStoreProfile::LoadLoadout();
    // The weapon is first cleared from every slot of the saved record, so it does not end up in
    // two slots; 0 marks an empty slot.
    for (auto& [slot, id] : PlayerStoreProfile::CurrentLoadout.Weapons)
        if (id == item.ID) id = 0;
    PlayerStoreProfile::CurrentLoadout.Weapons[key] = item.ID;
    PlayerStoreProfile::SaveLoadout();
    // The copy needs the same change, or restoring it would drop the new weapon from the live
    // loadout.
    live.Weapons[key] = item.ID;
    PlayerStoreProfile::CurrentLoadout = live;
    // From now on this is the weapon Disable returns to if an unbought one is clicked afterwards.
    lastLegalWeaponItem = &item;
    weaponBoughtWhileOpen = true;
    if (!StuffManager::AlredyEquiped(&item)) StuffManager::EquipWeapon(&item, 2, true);
}

void ShopManager::Grant(GameItem* item, bool onBuy, bool onStart) {
    if (!item) {
        engine::Log::Error("ShopManager: nothing to give");
        return;
    }
    if (!biLoaded) LoadBI();
    auto& map = MapOf(item->ShopVariables.gemPrice);
    auto it = map.find(item->ID);
    // The first grant records one stack and later ones add to it. A one-off that is already owned
    // leaves at once, without equipping, OnBuy, saving or an update event.
    if (it != map.end()) {
        if (item->ShopVariables.MaxAmount == 1) return;
        // The large start amount applies only to an entry that already exists; a first grant at
        // the start still records a single stack.
        int64_t added = onStart ? 100000 : item->ShopVariables.PerStackAmount;
        // Added in 64 bits and then capped: 2147483600 held plus 100 stays at 2147483647 instead
        // of wrapping to a negative amount.
        it->second = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, it->second + added));
    } else {
        map[item->ID] = item->ShopVariables.PerStackAmount;
    }
    // Comes after the map update, so an ownership check made while equipping already finds the
    // item.
    if (item->ShopVariables.InstantEquip || StuffManager::CanEquipInstantly(item, onBuy)) Equip(item, true);
    item->OnBuy();
    if (ShowDebug) engine::Log::Info("Saving player info");
    SaveBI();
    UpdateInfo.Raise();
}

void ShopManager::GiveAmmo() {
    for (int32_t id : AmmoIDs) {
        GameItem* item = ItemsManager::Instance().GetItem(id);
        if (!item) {
            engine::Log::Error("ShopManager: start ammunition " + std::to_string(id) + " is not in the catalogue");
            // A missing ID does not stop the loop; the remaining ammunition is still given.
            continue;
        }
        ReportBought(*item);
        GiveOnStart(item, true);
    }
}

void ShopManager::Equip(GameItem* item, bool equipOnly) {
    // Null stands for the item selected at the moment; with no selection either, nothing happens.
    if (!item) item = CurrentSelectedItem;
    if (!item) return;
    StuffManager::EquipItem(item, equipOnly);
    UpdateInfo.Raise();
}

void ShopManager::WatchRewarded(GameItem* item) {
    // The reward may arrive after this shop is gone, so the callback holds a reference it can test
    // and an ID it looks up again, not raw pointers. A null item becomes ID 0, which no catalogue
    // item has.
    engine::Ref<ShopManager> self(this);
    int32_t id = item ? item->ID : 0;
    auto reward = [self, id] {
        if (ShopManager* shop = self.Get()) shop->BuyWeaponsOnReward(ItemsManager::Instance().GetItem(id));
    };
    // A video that cannot be watched falls back to a rewarded interstitial; without one nothing is granted.
    AdsUtility::showRewardedVideoAds(Placeholders::Shop, "RewardedVideo", reward, [reward] {
        AdsUtility::showRVInter(Placeholders::Shop, "RewardLevelComplete", reward,
                                [] { engine::Log::Info("Rewarded Video complete, User Shall be Rewarded"); });
    });
}

void ShopManager::BuyWeaponsOnReward(GameItem* item) {
    if (ShowDebug && item) engine::Log::Info("try buy item " + item->ShopVariables.Name);
    if (!item) {
        engine::Log::Error("ShopManager: Buy fail!");
        return;
    }
    // Unlike Buy, this path checks neither availability nor balance and takes no money, since the
    // reward stands in for the payment.
    ReportBought(*item);
    Give(item, true);
}

void ShopManager::ActivateGemsPanel(bool value) {
    if (engine::GameObject* panel = BuyGemsPanel.Get()) panel->SetActive(value);
    UpdateInfo.Raise();
}

void ShopManager::ActivateMoneyPanel(bool value, GameItem* itemToBuy) {
    // A null item, as passed when the panel is closed, leaves the target and the pending item as
    // they were.
    if (itemToBuy) {
        moneyPanelTarget = itemToBuy->ShopVariables.price - PlayerInfoManager::Money();
        pendingExchangeItem = itemToBuy->ID;
    }
    engine::GameObject* panel = BuyMoneyPanel.Get();
    if (auto* exchange = panel ? panel->GetComponent<Game::Exchange::ExtendedExchangeController>() : nullptr; exchange && value) {
        // Set before the panel wakes: waking presets the slider to the target.
        exchange->SetTargetCost(moneyPanelTarget);
        engine::Ref<ShopManager> self(this);
        exchange->SetOnExchangeEvent([self] {
            if (ShopManager* shop = self.Get()) shop->CompleteExchange();
        });
    }
    if (panel) panel->SetActive(value);
    UpdateInfo.Raise();
}

void ShopManager::CompleteExchange() {
    GameItem* item = ItemsManager::Instance().GetItem(pendingExchangeItem);
    // Cleared before Buy runs, because Buy may open the money panel again and store a new pending
    // item, which clearing afterwards would wipe out.
    pendingExchangeItem = 0;
    ActivateMoneyPanel(false, nullptr);
    // Goes through the whole of Buy, so availability and the new balance are checked again before
    // anything is charged.
    if (item) Buy(item);
}

// --- screen state ----------------------------------------------------------------------------

void ShopManager::Enable() {
    ShopOpeningEvent.Raise();
    if (ShopStuff.empty()) FillShopStuff();
    // Every power-up's timer stops while the shop is open.
    ItemsManager::Instance().SetPowerUpsPaused(true);
    AdsUtility::hideBanner();
    // Set before the category changes, because SelectItem passes an item to the preview stage only
    // while this is true.
    shopOpen = true;
    GameplayUtils::PauseGame();
    // The first category, on its first item.
    ChangeCategory(GetFirstCategory());
}

void ShopManager::Disable() {
    ShopCloseningEvent.Raise();
    ItemsManager::Instance().SetPowerUpsPaused(false);
    ILoadoutWeapons* weapons = Services::Current().loadoutWeapons.Get();
    // The last weapon clicked was not bought, so the try-out slot gets back the last legal one.
    // Otherwise a weapon bought in this session is chosen.
    if (lastWeaponItemThatHasBeenClicked && !BoughtAlredy(lastWeaponItemThatHasBeenClicked) && lastLegalWeaponItem) {
        StuffManager::EquipWeapon(lastLegalWeaponItem, 2, false);
        if (weapons) weapons->ChooseSlot(2);
    } else if (weaponBoughtWhileOpen && weapons) {
        // What was bought is in hand when play goes on.
        weapons->ChooseSlot(2);
    }
    weaponBoughtWhileOpen = false;
    // A model looked at while browsing goes; the stored one is put back on.
    int stored = Preferences::Instance().CharacterModelIndex();
    ICharacterModels* models = Services::Current().characterModels.Get();
    // Without a model service, the shop's own note of the last model shown is used.
    const int shown = models ? models->ShownCharacterModel() : shownCharacterModel;
    if (stored != shown && models) models->SetCharacterModel(stored, true);
    shownCharacterModel = stored;
    findWeaponUponEnable = true;
    if (lastGameItem && !BoughtAlredy(lastGameItem)) StuffManager::OnlyUnequipSkin(lastGameItem, true, false);
    lastGameItem = nullptr;
    // The saved record: every unsaved try-on goes.
    PlayerStoreProfile::LoadLoadout();
    // Cleared before the category change, so that a selection made on closing does not reach the
    // preview stage.
    shopOpen = false;
    ChangeCategory(GetFirstCategory());
}

void ShopManager::PauseGame() { GameplayUtils::PauseGame(); }

void ShopManager::ResumeGame() { GameplayUtils::ResumeGame(); }

void ShopManager::SelectItem(GameItem* item) {
    if (!item) return;
    // Clicking the same skin again toggles it: the first click selects, the second deselects, the
    // third selects again. The comparison must come before CurrentSelectedItem is overwritten
    // below.
    bool sameSkinAgain = item == CurrentSelectedItem && IsSkinType(item) && selected;
    selected = !sameSkinAgain;
    CurrentSelectedItem = item;
    item->UpdateItem();
    // The stage shows the item; the same skin clicked again shows the saved outfit alone.
    if (PreviewManager* preview = PreviewManager::Instance(); preview && shopOpen) preview->ShowItem(item, sameSkinAgain);
    // Reset for every selection, so a weapon without ammunition or an item of another type does
    // not keep the container of the weapon before it.
    CurrentSelectedAmmoItem = nullptr;
    if (auto* weapon = dynamic_cast<GameItemWeapon*>(item)) {
        if (weapon->AmmoType != -1) CurrentSelectedAmmoItem = GetShopItemByType(ItemsTypes::PatronContainer, {weapon->AmmoType});
        if (findWeaponUponEnable && !lastLegalWeaponItem) {
            // The weapon in the try-out slot when browsing started.
            auto& weapons = PlayerStoreProfile::CurrentLoadout.Weapons;
            auto it = weapons.find(Game::Shop::Loadout::KeyFromWeaponSlot(2));
            if (it != weapons.end()) lastLegalWeaponItem = ItemsManager::Instance().GetItem(it->second);
        }
        StuffManager::EquipWeapon(item, 2, true);
        // Only an owned weapon becomes the legal one, while any weapon is noted as clicked. The
        // difference between the two tells Disable whether to undo the try-out.
        if (BoughtAlredy(item)) lastLegalWeaponItem = item;
        lastWeaponItemThatHasBeenClicked = item;
    }
    findWeaponUponEnable = false;
    if (auto* model = AsModel(item)) {
        shownCharacterModel = model->characterModelIndex;
        if (ICharacterModels* models = Services::Current().characterModels.Get()) models->SetCharacterModel(model->characterModelIndex, false);
    }
    if (ShowDebug) engine::Log::Info("item selected " + item->ShopVariables.Name);
    // A free item is handed over as soon as it is selected. Character models are kept out, so that
    // looking at one does not acquire it.
    if (item->ShopVariables.price == 0 && ItemAvailableForBuy(item) && !AsModel(item)) {
        Give(item, false);
        return;
    }
    if (IsSkinType(item)) {
        // Takes off the previous skin if it was not bought, so unbought skins do not pile up on
        // the character while browsing; owned ones stay on.
        if (lastGameItem && lastGameItem != item && !BoughtAlredy(lastGameItem)) StuffManager::OnlyUnequipSkin(lastGameItem, true, false);
        StuffManager::OnlyEquipItem(item, true);
        lastGameItem = item;
    } else if (lastGameItem && !BoughtAlredy(lastGameItem)) {
        StuffManager::OnlyUnequipSkin(lastGameItem, true, false);
    }
    UpdateInfo.Raise();
}

// Walks the registry in its own order and returns the first item that fits both type and
// parameters, or null if none does. SelectItem passes the weapon's ammunition type as the only
// parameter to find its container.
GameItem* ShopManager::GetShopItemByType(ItemsTypes type, const std::vector<int32_t>& parameters) {
    ItemsManager& registry = ItemsManager::Instance();
    for (int32_t id : registry.Order()) {
        GameItem* item = registry.GetItem(id);
        if (item->Type == type && item->SameParametrWithOther(parameters)) return item;
    }
    return nullptr;
}
