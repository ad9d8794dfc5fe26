#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Button.h"
#include "framework/GameItem.h"
#include "ui/ShopViews.h"
#include "ui/SlotDialogs.h"

namespace Game::Shop {}

// The screen's parts (the scene builds them; any may be missing).
struct ShopLinks {
    engine::Ref<engine::GameObject> Categories;  // parent of the category tabs
    engine::Ref<engine::GameObject> Elements;    // parent of the item lists
    engine::Ref<ShopInfoPanelManager> InfoPanelManager;
    engine::Ref<ShopInfoRequirementPanel> InfoRequirementPanel;
    engine::Ref<engine::GameObject> EquipButton;
    engine::Ref<engine::Text> EquipButtonLabel;
    engine::Ref<BuyButtonView> BuySelectedItemButton, BuySelectedItemButtonOnReward, BuySelectedItemButtonOfGalleyOnReward;
    engine::Ref<BuyButtonView> BuySelectedItemAmmoButton, BuySelectedItemAmmoButtonOnReward;
    engine::Ref<engine::GameObject> DialogPanelPlaceholder;
    // The quick-select dialogs under the placeholder; the first serving an item's kind opens.
    std::vector<engine::Ref<ShopDialogPanel>> DialogPanelPrefabs;
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::GameObject> ResetVehicleButton;
};

// The screen's colours, sprites and texts.
struct ShopIcons {
    std::string Money = "Coin";
    engine::Color MoneyColor{1, 0.85f, 0.3f, 1};
    std::string Gems = "Gem";
    engine::Color GemColor{0.45f, 0.85f, 1, 1};
    std::string Equip = "EQUIP";
    std::string Unequip = "UNEQUIP";
    std::string LockedSlotSprite = "LockedSlot";
    engine::Color ShopCategoryOn{0.16f, 0.42f, 0.8f, 1}, ShopCategoryOff{0.14f, 0.15f, 0.19f, 0.92f};
    engine::Color ShopItemOn{0.2f, 0.5f, 0.9f, 1};
    engine::Vector3 ShopItemBackScaleOn{1.05f, 1.05f, 1};
    engine::Color ShopItemOff{0.12f, 0.13f, 0.17f, 0.92f};
    engine::Vector3 ShopItemBackScaleOff{1, 1, 1};
    engine::Color AvailablePriceColor{1, 1, 1, 1}, NotAvailablePriceColor{1, 0.35f, 0.3f, 1};
};

// The shop's contents: per item kind, its categories in tab order, each with its items in list order.
struct ShopContentsCategory {
    engine::Ref<ShopCategory> category;
    std::vector<engine::Ref<ShopItem>> items;
};
using ShopContents = std::map<ItemsTypes, std::vector<ShopContentsCategory>>;

// The in-game shop and the owner of the player's owned items: sells catalogue items for coins
// or gems (daily sale applied), checks level, VIP, ownership and stack limits, grants items
// (purchases, rewards, pickups), equips them, lets the player try things on while browsing,
// pauses the game while open and saves the owned items.
class ShopManager : public engine::Behaviour,
                    public engine::SceneInstance<ShopManager, engine::Registration::LastWins, engine::WhenMissing::FindInScene> {
public:
    static constexpr const char* BIKeysArrayName = "BoughtItemsKeys";
    static constexpr const char* BIValuesArrayName = "BoughtItemsValues";
    static constexpr const char* GemsPrefix = "Gems";

    // Owned counts by item ID, per currency; shared by every scene.
    static inline std::map<int32_t, int32_t> BoughtItemsCoins;
    static inline std::map<int32_t, int32_t> BoughtItemsGems;
    // True between Enable and Disable; while true, resuming the game is refused.
    static inline bool shopOpen = false;
    static inline bool biLoaded = false;
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsShop = engine::ProcessState::OnReset([] {
        BoughtItemsCoins.clear();
        BoughtItemsGems.clear();
        shopOpen = false;
        biLoaded = false;
    });

    // Store.
    static bool BoughtAlredy(const GameItem* item);
    static bool BoughtAlredy(int32_t itemId);
    static int32_t GetBIValue(int32_t id, bool inGems);
    static void SetBIValue(int32_t id, int32_t value);
    static void DeleteFromBI(int32_t id, bool fromGems);
    static void SaveBI();
    static void LoadBI();
    // Deletes the saved lists (coins, and gems unless coinsOnly) and empties the same maps, so a
    // later save cannot bring wiped items back.
    static void ClearBI(bool coinsOnly);

    // Rules.
    static bool ItemAvailableForBuy(const GameItem* item);
    static bool ItemAvailableForEquip(const GameItem* item);
    static int32_t Cost(const GameItem* item);
    static bool EnoughMoneyToBuyItem(const GameItem* item);

    // Actions.
    void Buy(GameItem* item);
    void BuySelectedItem() { Buy(CurrentSelectedItem); }
    void BuyWeaponAmmoItem() { Buy(CurrentSelectedAmmoItem); }
    void Give(GameItem* item, bool onBuy) { Grant(item, onBuy, false); }
    void GiveOnStart(GameItem* item, bool onBuy) { Grant(item, onBuy, true); }
    void GiveAmmo();
    void Equip(GameItem* item, bool equipOnly);
    void Equip() { Equip(nullptr, false); }
    void WatchRewardedVideo() { WatchRewarded(CurrentSelectedItem); }
    void WatchRewardedVideoAmmo() { WatchRewarded(CurrentSelectedAmmoItem); }
    void BuyWeaponsOnReward(GameItem* item);

    // Short of currency.
    void ActivateGemsPanel(bool value);
    void ActivateMoneyPanel(bool value, GameItem* itemToBuy);
    // The exchange finished: buys the item it was opened for.
    void CompleteExchange();

    // Screen state.
    void Enable();
    void Disable();
    void PauseGame();
    void ResumeGame();
    void SelectItem(GameItem* item);
    // A click on a list element: highlights it, then selects its item.
    void SelectItem(ShopItem& item);
    void ChangeCategory(ShopCategory* category);
    ShopCategory* GetFirstCategory() const;
    // The shop's category strip is on screen.
    static bool IsOpen();

    // The screen (ShopScreen.cpp): the refresh joined to UpdateInfo, the buttons and panels.
    void RefreshScreen();
    void ManageBuyButton(BuyButtonView* buyButton, GameItem* item);
    void ManageEquipButton(bool interactable, bool alreadyEquiped);
    void ActivateVipPanel(bool value);
    void ActivateLevelPanel(bool value);
    // The first dialog that serves the item's kind, shown over the placeholder and filled for the
    // item; false (nothing shown) when none serves it.
    bool OpenDialogPanel(GameItem& item);
    void UpdateDialogPanel(GameItem& item);
    // Closing is the dialog host's (the screen hides its placeholder).
    void CloseDialogPanel() {}
    engine::Ref<ShopDialogPanel> currDialogPanel;

    // The contents, read from the screen's tabs and lists (again after the screen changed).
    void FillShopStuff();
    bool GetShopItem(int32_t itemId, ShopItem*& item, ShopCategory*& category) const;
    std::vector<ShopCategory*> GetShopCategores() const;
    void GetShopItemsByVip(std::vector<ShopItem*>& list, int32_t vipLevel) const;
    void GetShopItemsByLevel(std::vector<ShopItem*>& list, int32_t playerLvl) const;
    static ShopItem* GetFirstItemInCategory(const ShopCategory& category);

    // Lookup by kind parameters (the ammunition of a weapon).
    static GameItem* GetShopItemByType(ItemsTypes type, const std::vector<int32_t>& parameters);

    GameItem* CurrentSelectedItem = nullptr;
    GameItem* CurrentSelectedAmmoItem = nullptr;
    GameItem* lastGameItem = nullptr;
    GameItem* lastLegalWeaponItem = nullptr;
    GameItem* lastWeaponItemThatHasBeenClicked = nullptr;
    bool findWeaponUponEnable = true;
    bool weaponBoughtWhileOpen = false;
    bool selected = false;
    bool inited = false;
    bool ShowDebug = false;
    // The character model shown while browsing (the stored one outside the shop).
    int shownCharacterModel = 0;
    std::vector<int32_t> AmmoIDs;

    ShopLinks Links;
    ShopIcons Icons;
    ShopContents ShopStuff;
    engine::Ref<ShopCategory> ActiveCategory;
    engine::Ref<ShopItem> CurrentSelectedShopItem;
    engine::Ref<engine::GameObject> BuyVipPanel, BuyLevelPanel;
    std::vector<engine::Ref<engine::GameObject>> listOfClothingOptions;
    engine::Ref<ShopCategory> characterModelRef;

    // The screen's button that a newly equipped weapon clicks (its listeners are the screen's).
    engine::Ref<engine::Button> DWSH;
    engine::Ref<engine::GameObject> BuyGemsPanel;
    engine::Ref<engine::GameObject> BuyMoneyPanel;
    // What the exchange must still bring in (list price minus balance), and the item it buys.
    int32_t moneyPanelTarget = 0;
    int32_t pendingExchangeItem = 0;

    engine::Event<> ShopOpeningEvent;
    engine::Event<> ShopCloseningEvent;
    // Each purchase and reward grant, for the quest hub's shop and bought-item events.
    engine::Event<GameItem&> ItemBoughtEvent;
    // The screen's refresh (the screen joins it).
    engine::Event<> UpdateInfo;

    void Awake() override;
    void OnDestroy() override;

private:
    void Grant(GameItem* item, bool onBuy, bool onStart);
    void WatchRewarded(GameItem* item);
    void ReportBought(GameItem& item);
    void KeepBoughtWeapon(GameItem& item);
};
