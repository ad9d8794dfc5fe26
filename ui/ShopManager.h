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

namespace Game::Shop {}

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

    // Lookup by kind parameters (the ammunition of a weapon).
    static GameItem* GetShopItemByType(ItemsTypes type, const std::vector<int32_t>& parameters);

    GameItem* CurrentSelectedItem = nullptr;
    GameItem* CurrentSelectedAmmoItem = nullptr;
    GameItem* lastGameItem = nullptr;
    GameItem* lastLegalWeaponItem = nullptr;
    GameItem* lastWeaponItemThatHasBeenClicked = nullptr;
    bool findWeaponUponEnable = true;
    bool selected = false;
    bool inited = false;
    bool ShowDebug = false;
    // The character model shown while browsing (the stored one outside the shop).
    int shownCharacterModel = 0;
    std::vector<int32_t> AmmoIDs;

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
};
