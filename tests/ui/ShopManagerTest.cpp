/*
 * Checks the rules by which shop items are offered, charged, granted, saved and tried on, and how
 * catalogue JSON becomes item objects. A shop test first registers its items, then either calls
 * the static ShopManager functions on ownership maps it has filled by hand, or opens a shop object
 * and drives it through calls such as Buy, Give and SelectItem. Ownership counts, the loadout and
 * the player's money are reached through static members, so tests set their starting values there
 * and read the results back from the same place. Sales and balances are set after the shop is
 * opened.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/BaseProfile.h"
#include "framework/Preferences.h"
#include "tests/support/ServiceFakes.h"
#include "tests/ui/UiFixture.h"
#include "ui/ShopItems.h"

namespace {

// The type comes last here, unlike in MakeShopItem, so that calls for a plain power-up can leave
// it out. Price, maximum and stack are neighbouring ints, so swapping two of them still compiles.
std::shared_ptr<GameItem> Item(int id, int price, int maxAmount, int stack, bool gems = false, ItemsTypes type = ItemsTypes::PowerUp) {
    return MakeShopItem(id, type, price, maxAmount, stack, gems);
}

}  // namespace

// A shop with its own small catalogue (the registry is filled before the shop's start).
class Shop : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Counters();
        engine::GameObject::Create("Pool")->AddComponent<PoolManager>();
    }
    // The raw pointer has to be taken before the move, which leaves the shared_ptr empty. It stays
    // valid only while the registry, or another owner, keeps the item.
    GameItem* Add(std::shared_ptr<GameItem> item) {
        GameItem* raw = item.get();
        ItemsManager::Instance().Add(std::move(item));
        return raw;
    }
    // The profile is created ahead of the shop so that the shop does not start without one. Tests
    // that use only the static functions skip this call.
    ShopManager& Open() {
        engine::GameObject::Create("Profile")->AddComponent<PlayerStoreProfile>();
        return *engine::GameObject::Create("Shop")->AddComponent<ShopManager>();
    }
};

// A stackable item is for sale while owned + stack stays below maxAmount. One-offs need a rule of
// their own: with a maximum and a stack of 1, even 0 + 1 would reach the limit, yet an unowned
// one-off can be bought, as the exchange test below shows.
TEST_F(Shop, StackLimitIsStrict) {
    struct Case {
        int maxAmount, stack, owned;
        bool forSale;
    } cases[] = {
        {10, 5, 4, true},   // 4 + 5 = 9 stays below 10
        {10, 5, 5, false},  // reaching 10 exactly is refused
        {10, 5, 6, false},
        {0, 5, 4, true},    // no limit
        {1, 1, 1, false},   // an owned one-off
    };
    for (const Case& c : cases) {
        // Every case registers a new item under the same ID 1, so the registry is dropped first.
        // The item pointer of the previous round must not be used after this.
        ItemsManager::DestroyInstance();
        GameItem* item = Add(Item(1, 10, c.maxAmount, c.stack));
        ShopManager::BoughtItemsCoins = {{1, c.owned}};
        ShopManager::biLoaded = true;
        EXPECT_EQ(ShopManager::ItemAvailableForBuy(item), c.forSale) << c.maxAmount << " " << c.stack << " " << c.owned;
    }
}

// The limit is 10 and the stack 5, so 5 owned gives 10 and is refused, while 4 gives 9 and passes.
// Had the coin count of 1 been read, 1 + 5 = 6 would have put the item on sale in the first check.
TEST_F(Shop, GemItemsCountFromTheGemsMap) {
    GameItem* item = Add(Item(7, 5, 10, 5, true));
    ShopManager::biLoaded = true;
    ShopManager::BoughtItemsCoins = {{7, 1}};   // same ID in the other currency: not read
    ShopManager::BoughtItemsGems = {{7, 5}};
    EXPECT_FALSE(ShopManager::ItemAvailableForBuy(item));
    ShopManager::BoughtItemsGems = {{7, 4}};
    EXPECT_TRUE(ShopManager::ItemAvailableForBuy(item));
}

// 10 percent off 150 is exactly 135. For 15 it is 13.5, which becomes 13; this second item is the
// one that tells truncation from rounding to nearest.
TEST_F(Shop, SaleCostIsTruncated) {
    GameItem* a = Add(Item(1, 150, 0, 1));
    GameItem* b = Add(Item(2, 15, 0, 1));
    SalesManager::SetSale(1, 10);
    SalesManager::SetSale(2, 10);
    EXPECT_EQ(ShopManager::Cost(a), 135);
    EXPECT_EQ(ShopManager::Cost(b), 13);
}

// 1000 - 135 leaves 865. One purchase grants the whole stack of 3 but raises the event once. The
// total spent is compared with its earlier value because it need not start at zero.
TEST_F(Shop, BuyDebitsTheSaleCostAndAddsItToTheTotalSpent) {
    GameItem* item = Add(Item(1, 150, 0, 3));
    ShopManager& shop = Open();  // its start draws the day's sales; this one is set after
    SalesManager::SetSale(1, 10);
    PlayerInfoManager::SetMoney(1000);
    int spentBefore = PlayerInfoManager::TotalSpentMoney();
    int bought = 0;
    shop.ItemBoughtEvent.Add([&](GameItem&) { ++bought; });
    shop.Buy(item);
    EXPECT_EQ(PlayerInfoManager::Money(), 865);
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), spentBefore + 135);
    EXPECT_EQ(ShopManager::GetBIValue(1, false), 3);
    EXPECT_EQ(bought, 1);
}

// 5 owned + 5 in the stack reaches the maximum of 10, and 1000 coins would easily cover the price,
// so the limit alone causes the refusal. Both the balance and the count are checked to catch a
// purchase that is only half refused.
TEST_F(Shop, AnItemAtItsMaximumIsNeitherChargedNorGranted) {
    GameItem* item = Add(Item(1, 100, 10, 5));
    ShopManager& shop = Open();
    ShopManager::SetBIValue(1, 5);
    PlayerInfoManager::SetMoney(1000);
    shop.Buy(item);
    EXPECT_EQ(PlayerInfoManager::Money(), 1000);
    EXPECT_EQ(ShopManager::GetBIValue(1, false), 5);
}

// Buy does not charge when coins are short: it stores the shortfall, 500 - 200 = 300, and opens
// the panel. The purchase itself waits for CompleteExchange, which also closes the panel.
TEST_F(Shop, ShortOfCoinsOpensTheExchangeAndFinishingItBuys) {
    GameItem* item = Add(Item(1, 500, 1, 1));
    ShopManager& shop = Open();
    auto* panel = engine::GameObject::Create("Exchange");
    panel->SetActive(false);
    shop.BuyMoneyPanel.Reset(panel);
    PlayerInfoManager::SetMoney(200);
    shop.Buy(item);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(shop.moneyPanelTarget, 300);
    EXPECT_FALSE(ShopManager::BoughtAlredy(item));
    PlayerInfoManager::SetMoney(500);  // the exchange brought the coins in
    // This charges the full 500 and adds no coins itself, so the balance has to cover the price
    // before the call.
    shop.CompleteExchange();
    EXPECT_TRUE(ShopManager::BoughtAlredy(item));
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    EXPECT_FALSE(panel->ActiveSelf());
}

// A rewarded video grants the item; one that cannot be watched falls back to a rewarded
// interstitial, and when that fails too nothing is granted.
TEST_F(Shop, ARewardedBuyFallsBackToARewardedInterstitialAndGrantsOnlyAWatchedAd) {
    // The shown list is compared as a whole and in order, so an interstitial requested after a
    // watched video would fail the first case.
    struct Case {
        const char* name;
        bool videoWatched, rvInterWatched;
        std::vector<std::string> shown;
        int owned;
    };
    const Case cases[] = {
        {"video watched", true, true, {"video Shop RewardedVideo"}, 1},
        {"video failed, rewarded interstitial watched", false, true, {"video Shop RewardedVideo", "rvinter Shop RewardLevelComplete"}, 1},
        {"both failed", false, false, {"video Shop RewardedVideo", "rvinter Shop RewardLevelComplete"}, 0},
    };
    GameItem* item = Add(Item(7, 100, 0, 1));
    ShopManager& shop = Open();
    for (const Case& c : cases) {
        // The item has no maximum, so a count left from the previous case would add to this one.
        ShopManager::BoughtItemsCoins.clear();
        auto& ads = testing_support::JoinFake<testing_support::RewardedFake>(Services::Current().rewarded);
        ads.videoWatched = c.videoWatched;
        ads.rvInterWatched = c.rvInterWatched;
        // WatchRewardedVideo takes no argument; the item it grants is the selected one.
        shop.CurrentSelectedItem = item;
        shop.WatchRewardedVideo();
        EXPECT_EQ(ads.shown, c.shown) << c.name;
        EXPECT_EQ(ShopManager::GetBIValue(7, false), c.owned) << c.name;
    }
}

// The one-off is given twice and still counts 1. GiveAmmo treats its items by ownership: item 2
// already holds 30 and gets 100000 more, while item 3 holds nothing and gets just its stack of 30.
TEST_F(Shop, GiveKeepsOneOffsAtOneAndStartAmmoGrowsByAHundredThousand) {
    GameItem* oneOff = Add(Item(1, 0, 1, 1));
    GameItem* ammo = Add(Item(2, 10, 0, 30, false, ItemsTypes::PatronContainer));
    GameItem* fresh = Add(Item(3, 10, 0, 30, false, ItemsTypes::PatronContainer));
    ShopManager& shop = Open();
    shop.Give(oneOff, true);
    shop.Give(oneOff, true);
    EXPECT_EQ(ShopManager::GetBIValue(1, false), 1);
    shop.Give(ammo, true);
    shop.AmmoIDs = {2, 3};
    shop.GiveAmmo();
    EXPECT_EQ(ShopManager::GetBIValue(2, false), 100030);
    EXPECT_EQ(ShopManager::GetBIValue(3, false), 30);
    (void)fresh;
}

// One item per currency, because ClearBI has to empty both maps. If it cleared only the stored
// record, SaveBI would write the counts still in memory back, and LoadBI would return them.
TEST_F(Shop, ClearedItemsDoNotComeBackWithTheNextSave) {
    GameItem* item = Add(Item(1, 0, 1, 1));
    GameItem* gem = Add(Item(2, 0, 1, 1, true));
    ShopManager& shop = Open();
    shop.Give(item, true);
    shop.Give(gem, true);
    ShopManager::ClearBI(false);
    ShopManager::SaveBI();  // any later save
    ShopManager::LoadBI();
    EXPECT_FALSE(ShopManager::BoughtAlredy(item));
    EXPECT_FALSE(ShopManager::BoughtAlredy(gem));
}

// The pairs read are 5→1, 6→2 and 5→3, so the second 5 overwrites the first. Key 9 has no value
// and is dropped. The mismatch is logged and the usable pairs are still loaded.
TEST_F(Shop, LoadReadsTheShorterArrayAndTheLastValueOfATwiceStoredKey) {
    BaseProfile::StoreArray<int32_t>({5, 6, 5, 9}, ShopManager::BIKeysArrayName);
    BaseProfile::StoreArray<int32_t>({1, 2, 3}, ShopManager::BIValuesArrayName);
    ShopManager::LoadBI();
    EXPECT_EQ(ShopManager::BoughtItemsCoins, (std::map<int32_t, int32_t>{{5, 3}, {6, 2}}));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "4 keys and 3 values"));
}

TEST_F(Shop, ClosingRestoresTheSavedOutfitAndWeaponAfterTryOns) {
    auto jacket = std::make_shared<GameItemSkin>();
    jacket->ID = 20;
    jacket->Type = ItemsTypes::Clothes;
    jacket->OccupiedSlots = {SkinSlot::Body};
    jacket->ShopVariables.price = 900;
    jacket->ShopVariables.MaxAmount = 1;
    auto pistol = std::make_shared<GameItemWeapon>();
    pistol->ID = 1;
    pistol->Type = ItemsTypes::Weapon;
    pistol->ShopVariables.price = 100;
    auto rifle = std::make_shared<GameItemWeapon>();
    rifle->ID = 3;
    rifle->Type = ItemsTypes::Weapon;
    rifle->ShopVariables.price = 5000;
    GameItem* j = Add(jacket);
    GameItem* p = Add(pistol);
    GameItem* r = Add(rifle);

    ShopManager& shop = Open();
    shop.Give(p, true);
    // The owned pistol in slot 2 is the state that closing has to return to.
    StuffManager::EquipWeapon(p, 2, false);
    shop.Enable();
    EXPECT_TRUE(GameplayUtils::OnPause());
    // Selecting an item that is not owned writes it into the current loadout as a try-on. The
    // rifle below takes the pistol's slot in the same way.
    shop.SelectItem(j);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Skin["BodyID"], 20);
    shop.SelectItem(r);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot2"], 3);
    shop.Disable();
    // 0 stands for an empty slot: nothing was worn on the body before the jacket was tried on.
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Skin["BodyID"], 0);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot2"], 1);
    // Closing does not resume by itself; the shop's resume does, once it is closed.
    EXPECT_TRUE(GameplayUtils::OnPause());
    shop.ResumeGame();
    EXPECT_FALSE(GameplayUtils::OnPause());
}

// Character models do not take their ownership from the bought-items maps. The one whose index is
// left at its default counts as owned without being given, and the one with index 1 is for sale
// until its preference is set to 1.
TEST_F(Shop, LevelAndVipLocksAndCharacterModels) {
    GameItem* locked = Add(Item(1, 10, 1, 1));
    locked->ShopVariables.playerLvl = 5;
    auto model = std::make_shared<GameItemCharacterModel>();
    model->ID = 31;
    model->characterModelIndex = 1;
    auto first = std::make_shared<GameItemCharacterModel>();
    first->ID = 30;
    GameItem* m = Add(model);
    GameItem* f = Add(first);
    Open();
    EXPECT_FALSE(ShopManager::ItemAvailableForBuy(locked));
    EXPECT_TRUE(ShopManager::BoughtAlredy(f));
    EXPECT_FALSE(ShopManager::ItemAvailableForBuy(f));
    EXPECT_TRUE(ShopManager::ItemAvailableForBuy(m));
    Preferences::Instance().SetCharacterValdrekUnlocked(1);
    EXPECT_FALSE(ShopManager::ItemAvailableForBuy(m));
}

class Catalogue : public UiTest {};

// Of the five entries, 2 has an unknown type, 3 an unknown slot and 5 a stack of 0. Entries 1 and
// 4 remain, in file order, so one bad entry does not cost the others.
TEST_F(Catalogue, BrokenFilesAndBadEntriesAreLoggedAndSkipped) {
    EXPECT_TRUE(ItemCatalogue::Parse("{\"Items\": [", "broken").empty());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "could not be read"));
    auto items = ItemCatalogue::Parse(
        R"({"Items": [{"ID": 1, "Type": "Weapon"}, {"ID": 2, "Type": "Spaceship"}, {"ID": 3, "Type": "Clothes", "SkinSlot": "Tail"},
                      {"ID": 4, "Type": "Clothes", "SkinSlot": "UpperLegs"}, {"ID": 5, "Type": "Bonus", "PerStackAmount": 0}]})",
        "test");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->ID, 4);
    // The file's "UpperLegs" maps to SkinSlot::Thighs. The reference cast throws if the Clothes
    // entry was not built as a GameItemSkin.
    EXPECT_EQ(dynamic_cast<GameItemSkin&>(*items[1]).OccupiedSlots, std::vector<SkinSlot>{SkinSlot::Thighs});
}

// This depends on the shipped data as well as on the code. The count is a lower bound so that the
// catalogue can grow, but the ammo container found for {1} has to remain item 11.
TEST_F(Catalogue, TheShippedCatalogueLoads) {
    EXPECT_GE(ItemCatalogue::LoadIntoRegistry(), 10u);
    EXPECT_FALSE(Logged(engine::LogLevel::Error, "Shop catalogue"));
    EXPECT_EQ(ShopManager::GetShopItemByType(ItemsTypes::PatronContainer, {1})->ID, 11);
}
