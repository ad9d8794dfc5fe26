// The shop's screen: the buttons and panels a selection shows, the contents read from the tabs,
// the exchange the shop opens when coins are short, and the weapon bought while tried on.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/RectTransform.h"
#include "framework/GameItems.h"
#include "framework/Preferences.h"
#include "tests/ui/UiFixture.h"
#include "ui/Exchange.h"
#include "ui/PreviewManager.h"
#include "ui/ShopViews.h"

namespace {
using engine::GameObject;

// T decides which class is built, so tests can set fields of that class afterwards. The defaults
// describe a one-off; pass a maxAmount of 0 for an item without a limit.
template <class T>
std::shared_ptr<T> Make(int id, ItemsTypes type, int price, int maxAmount = 1, int stack = 1) {
    return MakeShopItem<T>(id, type, price, maxAmount, stack);
}

// The labels sit on child objects of their own, so the stack label can be hidden while the price
// stays visible. The view belongs to its game object, and the caller must not delete it.
BuyButtonView* Button(const char* name) {
    GameObject* o = engine::CreateUIObject(name);
    auto* view = o->AddComponent<BuyButtonView>();
    view->m_StackLabel.Reset(engine::CreateUIObject("Stack", &o->transform())->AddComponent<engine::Text>());
    view->m_PriceLabel.Reset(engine::CreateUIObject("Price", &o->transform())->AddComponent<engine::Text>());
    return view;
}

}  // namespace

// A shop with the screen's buttons, an equip button and the requirement rows.
class ShopScreen : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Counters();
        GameObject::Create("Pool")->AddComponent<PoolManager>();
    }
    // Returns the item with its own type, so a test can still change fields such as
    // characterModelIndex after registering it. The pointer is read before the move empties the
    // shared_ptr.
    template <class T>
    T* Add(std::shared_ptr<T> item) {
        T* raw = item.get();
        ItemsManager::Instance().Add(std::move(item));
        return raw;
    }
    // Call this after the items are registered. The links are filled in once the shop component
    // exists, but before a test calls SelectItem or Enable, which work on these buttons and
    // panels.
    ShopManager& Open() {
        GameObject::Create("Profile")->AddComponent<PlayerStoreProfile>();
        ShopManager& shop = *GameObject::Create("Shop")->AddComponent<ShopManager>();
        shop.Links.BuySelectedItemButton.Reset(Button("Buy"));
        shop.Links.BuySelectedItemButtonOnReward.Reset(Button("Video"));
        shop.Links.BuySelectedItemAmmoButton.Reset(Button("Ammo"));
        GameObject* equip = engine::CreateUIObject("Equip");
        shop.Links.EquipButton.Reset(equip);
        shop.Links.EquipButtonLabel.Reset(engine::CreateUIObject("Label", &equip->transform())->AddComponent<engine::Text>());
        GameObject* locks = engine::CreateUIObject("Locks");
        auto* requirement = locks->AddComponent<ShopInfoRequirementPanel>();
        requirement->m_VIPObject.Reset(engine::CreateUIObject("Vip", &locks->transform()));
        requirement->m_LvlObject.Reset(engine::CreateUIObject("Lvl", &locks->transform()));
        requirement->m_SeparatorObject.Reset(engine::CreateUIObject("Separator", &locks->transform()));
        // The texts are added to the row objects through the refs set above, so those refs have to
        // be filled first.
        requirement->m_VIPText.Reset(requirement->m_VIPObject->AddComponent<engine::Text>());
        requirement->m_LvlText.Reset(requirement->m_LvlObject->AddComponent<engine::Text>());
        shop.Links.InfoRequirementPanel.Reset(requirement);
        return shop;
    }
    static bool Shown(const engine::Ref<BuyButtonView>& b) { return b->gameObject().ActiveSelf(); }
};

// The selections run one after another in the same shop, so each also has to undo what the last
// one showed. The Equip button turned on for the one-off must be gone for the stack, and the "+5"
// label must be gone for the stack of 1.
TEST_F(ShopScreen, TheButtonsFollowWhatTheSelectionIs) {
    auto* oneOff = Add(Make<GameItem>(1, ItemsTypes::Bonus, 100));
    auto* stack5 = Add(Make<GameItem>(2, ItemsTypes::PowerUp, 40, 0, 5));
    auto* stack1 = Add(Make<GameItem>(3, ItemsTypes::PowerUp, 40, 0, 1));
    auto* model = Add(Make<GameItemCharacterModel>(31, ItemsTypes::CharacterModel, 50));
    // A model left at the default index counts as owned from the start, so the one for sale needs
    // index 1.
    model->characterModelIndex = 1;
    ShopManager& shop = Open();
    // 30 coins are below the price of 40. That changes only the price colour: the buy button is
    // still expected to show.
    PlayerInfoManager::SetMoney(30);

    // An owned one-off: no buy button, an Equip (Unequip when worn) button instead.
    ShopManager::BoughtItemsCoins[1] = 1;
    shop.SelectItem(oneOff);
    EXPECT_FALSE(Shown(shop.Links.BuySelectedItemButton));
    EXPECT_TRUE(shop.Links.EquipButton->ActiveSelf());
    EXPECT_EQ(shop.Links.EquipButtonLabel->GetText(), "EQUIP");

    // A stack of 5 shows "+5"; the price stands in the "not affordable" colour.
    shop.SelectItem(stack5);
    BuyButtonView& buy = *shop.Links.BuySelectedItemButton;
    EXPECT_TRUE(Shown(shop.Links.BuySelectedItemButton));
    EXPECT_TRUE(buy.m_StackLabel->gameObject().ActiveSelf());
    EXPECT_EQ(buy.m_StackLabel->GetText(), "+5");
    EXPECT_EQ(buy.m_PriceLabel->GetText(), "40");
    EXPECT_EQ(buy.m_PriceLabel->GetColor(), shop.Icons.NotAvailablePriceColor);
    EXPECT_FALSE(shop.Links.EquipButton->ActiveSelf());
    shop.SelectItem(stack1);
    EXPECT_FALSE(buy.m_StackLabel->gameObject().ActiveSelf());

    // A character model for sale: only the video button.
    shop.SelectItem(model);
    EXPECT_FALSE(Shown(shop.Links.BuySelectedItemButton));
    EXPECT_TRUE(Shown(shop.Links.BuySelectedItemButtonOnReward));
    EXPECT_FALSE(shop.Links.EquipButton->ActiveSelf());
}

// A row appears when the requirement is strictly above the player's value, so at VIP 1 and level 5
// the case 3/1 lacks only the VIP. The separator needs both rows, and the panel shows when at
// least one row does.
TEST_F(ShopScreen, LocksShowTheMissingVipAndLevelRows) {
    struct Case {
        int vip, level;
        bool vipRow, levelRow, separator, shown;
    } cases[] = {
        {3, 10, true, true, true, true},     // both above a VIP-1, level-5 player
        {3, 1, true, false, false, true},
        {0, 10, false, true, false, true},
        {1, 5, false, false, false, false},  // met exactly
    };
    auto* item = Add(Make<GameItem>(1, ItemsTypes::Bonus, 100));
    ShopManager& shop = Open();
    PlayerInfoManager::SetVipLevel(1);
    PlayerInfoManager::SetLevel(5);
    for (const Case& c : cases) {
        // The same item is edited and selected again, so each selection has to read the
        // requirements anew and clear the rows left by the previous case.
        item->ShopVariables.VipLvl = c.vip;
        item->ShopVariables.playerLvl = c.level;
        shop.SelectItem(item);
        ShopInfoRequirementPanel& locks = *shop.Links.InfoRequirementPanel;
        EXPECT_EQ(locks.m_VIPObject->ActiveSelf(), c.vipRow) << c.vip << "/" << c.level;
        EXPECT_EQ(locks.m_LvlObject->ActiveSelf(), c.levelRow) << c.vip << "/" << c.level;
        EXPECT_EQ(locks.m_SeparatorObject->ActiveSelf(), c.separator) << c.vip << "/" << c.level;
        EXPECT_EQ(locks.m_State == ShopInfoRequirementPanel::AnimationState::SHOW, c.shown) << c.vip << "/" << c.level;
    }
    // The text is read while its row is hidden by the last case, in which the required VIP level
    // and the player's are both 1.
    EXPECT_EQ(shop.Links.InfoRequirementPanel->m_VIPText->GetText(), "VIP - 1");
    // Owned: nothing is missing any more.
    item->ShopVariables.VipLvl = 3;
    // VIP 3 is above the player's 1 again, so only the ownership can explain the hidden panel.
    ShopManager::BoughtItemsCoins[1] = 1;
    shop.SelectItem(item);
    EXPECT_EQ(shop.Links.InfoRequirementPanel->m_State, ShopInfoRequirementPanel::AnimationState::HIDE);
}

// Too few coins: the exchange opens preset to the shortfall (list price, no sale) and its
// "exchange and buy" pays the gems and buys the item; a target beyond the gems hides that button.
TEST_F(ShopScreen, ShortOfCoinsTheExchangeOpensForTheShortfallAndBuys) {
    auto* item = Add(Make<GameItem>(1, ItemsTypes::Bonus, 450));
    ShopManager& shop = Open();
    GameObject* panel = engine::CreateUIObject("Exchange");
    // The panel is switched off before the controller is added, so the controller first becomes
    // active when Buy opens it, with its rate and button already set.
    panel->SetActive(false);
    auto* exchange = panel->AddComponent<Game::Exchange::ExtendedExchangeController>();
    // One gem brings 100 coins. A shortfall of 250 therefore needs 3 gems, because 2 would bring
    // only 200.
    exchange->m_Processor.m_Config->rate = 100;
    exchange->m_ExtendedButton.Reset(engine::CreateUIObject("ExchangeAndBuy", &panel->transform()));
    shop.BuyMoneyPanel.Reset(panel);
    PlayerInfoManager::SetMoney(200);
    PlayerInfoManager::SetGems(10);
    SalesManager::SetSale(1, 10);  // 405 to pay; the shortfall is still counted from 450

    shop.Buy(item);
    EXPECT_TRUE(panel->ActiveSelf());
    // 450 - 200 = 250. Counted from the sale price it would be 205, which also rounds up to 3
    // gems, so the target values and not the slider tell the two apart.
    EXPECT_EQ(shop.moneyPanelTarget, 250);
    EXPECT_EQ(exchange->m_targetCost, 250);
    EXPECT_EQ(exchange->m_targetSliderValue, 3);  // 3 gems bring 300 coins
    EXPECT_EQ(exchange->m_InCurrency, 3);
    EXPECT_TRUE(exchange->m_ExtendedButton->ActiveSelf());
    // Opening the exchange moves neither coins nor gems and grants nothing yet.
    EXPECT_EQ(PlayerInfoManager::Money(), 200);
    EXPECT_FALSE(ShopManager::BoughtAlredy(item));

    // The order matters. Exchange turns 3 gems into 300 coins, which lifts the balance from 200 to
    // 500; only then can the event pay the 405 and grant the item.
    exchange->Exchange();
    exchange->DoOnExchangeEvent();
    EXPECT_EQ(PlayerInfoManager::Gems(), 7);
    EXPECT_TRUE(ShopManager::BoughtAlredy(item));
    EXPECT_EQ(PlayerInfoManager::Money(), 500 - 405);
    EXPECT_FALSE(panel->ActiveSelf());

    // Out of reach: 2 gems cannot bring 250 coins.
    auto* dear = Add(Make<GameItem>(2, ItemsTypes::Bonus, 345));
    PlayerInfoManager::SetGems(2);
    shop.Buy(dear);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(exchange->m_ExtendedButton->ActiveSelf());
    // With the target out of reach no purchase is attached, so an ordinary exchange made in this
    // panel does not buy the item.
    EXPECT_FALSE(static_cast<bool>(exchange->onExchangeEvent));
    // Closing forgets the target and the purchase.
    panel->SetActive(false);
    EXPECT_EQ(exchange->m_targetCost, 0);
}

TEST_F(ShopScreen, TheContentsAreReadFromTheTabsAndLists) {
    Add(Make<GameItem>(1, ItemsTypes::Weapon, 10));
    auto* b = Add(Make<GameItem>(2, ItemsTypes::Weapon, 10));
    b->ShopVariables.VipLvl = 2;
    auto* c = Add(Make<GameItem>(3, ItemsTypes::Clothes, 10));
    c->ShopVariables.playerLvl = 4;
    ShopManager& shop = Open();
    GameObject* tabs = engine::CreateUIObject("Categories");
    shop.Links.Categories.Reset(tabs);
    // Builds one tab and its list. The list is not a child of the tab: Container alone connects
    // them, which lets the list be shown and hidden on its own. The header item is not registered,
    // as it only carries the type under which the tab is filed.
    auto tab = [&](const char* name, ItemsTypes type, std::vector<int32_t> ids) {
        GameObject* t = engine::CreateUIObject(name, &tabs->transform());
        auto* category = t->AddComponent<ShopCategory>();
        category->OwnHeader = std::make_shared<GameItem>();
        category->OwnHeader->Type = type;
        GameObject* list = engine::CreateUIObject(name);
        // The rows have to sit under list, Viewport and Content, the nesting from which
        // FillShopStuff collects them.
        GameObject* content = engine::CreateUIObject("Content", &engine::CreateUIObject("Viewport", &list->transform())->transform());
        // A row holds only an ID. VIP and level requirements belong to the registered item, which
        // is why items 1 to 3 were added beforehand.
        for (int32_t id : ids) engine::CreateUIObject("Row", &content->transform())->AddComponent<ShopItem>()->ItemId = id;
        category->Container.Reset(list);
        return category;
    };
    ShopCategory* weapons = tab("Weapons", ItemsTypes::Weapon, {1, 2});
    ShopCategory* outfit = tab("Outfit", ItemsTypes::Clothes, {3});
    // Has to run after the tabs and rows are built and before the lookups below, which work on
    // what it collected.
    shop.FillShopStuff();

    // Stops the test here if a type is missing, since front() on an empty list would be undefined.
    ASSERT_EQ(shop.ShopStuff.size(), 2u);
    EXPECT_EQ(shop.ShopStuff[ItemsTypes::Weapon].front().items.size(), 2u);
    EXPECT_EQ(shop.GetShopCategores().size(), 2u);
    ShopItem* found = nullptr;
    ShopCategory* in = nullptr;
    EXPECT_TRUE(shop.GetShopItem(3, found, in));
    EXPECT_EQ(in, outfit);
    EXPECT_EQ(found->ItemId, 3);
    // An ID that is in no tab gives false, so callers must check the result before using the two
    // output pointers.
    EXPECT_FALSE(shop.GetShopItem(99, found, in));
    EXPECT_EQ(ShopManager::GetFirstItemInCategory(*weapons)->ItemId, 1);
    EXPECT_EQ(shop.GetFirstCategory(), weapons);
    std::vector<ShopItem*> byVip, byLevel;
    shop.GetShopItemsByVip(byVip, 2);
    shop.GetShopItemsByLevel(byLevel, 4);
    ASSERT_EQ(byVip.size(), 1u);
    EXPECT_EQ(byVip[0]->ItemId, 2);
    ASSERT_EQ(byLevel.size(), 1u);
    EXPECT_EQ(byLevel[0]->ItemId, 3);

    // Opening shows the first category on its first item; a tab click switches the lists.
    shop.Enable();
    EXPECT_EQ(shop.ActiveCategory.Get(), weapons);
    EXPECT_EQ(shop.CurrentSelectedItem->ID, 1);
    EXPECT_TRUE(weapons->Container->ActiveSelf());
    // Changing the category also moves the selection to the first item of the new tab, from item 1
    // to item 3.
    shop.ChangeCategory(outfit);
    EXPECT_FALSE(weapons->Container->ActiveSelf());
    EXPECT_TRUE(outfit->Container->ActiveSelf());
    EXPECT_EQ(shop.CurrentSelectedItem->ID, 3);
    shop.Disable();
}

// A weapon bought while tried on in the try-out slot stays there after closing; one only tried
// on goes.
TEST_F(ShopScreen, AWeaponBoughtInTheShopIsKeptInItsSlot) {
    // The pistol is the owned weapon already in slot 2, the rifle is only tried on, and the bat is
    // bought. All three pass through the same slot, so the value after closing tells which rule
    // applied: 4 keeps the purchase, 1 would be the old weapon and 3 a leftover try-on.
    auto* pistol = Add(Make<GameItemWeapon>(1, ItemsTypes::Weapon, 0));
    auto* bat = Add(Make<GameItemWeapon>(4, ItemsTypes::Weapon, 300));
    auto* rifle = Add(Make<GameItemWeapon>(3, ItemsTypes::Weapon, 5000));
    ShopManager& shop = Open();
    shop.Give(pistol, true);
    StuffManager::EquipWeapon(pistol, 2, false);
    // Exactly the bat's list price, so the purchase goes through without the exchange.
    PlayerInfoManager::SetMoney(300);
    shop.Enable();
    shop.SelectItem(rifle);
    shop.SelectItem(bat);
    shop.BuySelectedItem();
    EXPECT_TRUE(ShopManager::BoughtAlredy(bat));
    shop.Disable();
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot2"], 4);
    // Reads the loadout back from storage. Without this, a purchase kept only in memory would pass
    // the check above and be lost on the next load.
    PlayerStoreProfile::LoadLoadout();
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot2"], 4) << "the saved record";
}

// Each selection puts its item on the preview stage; the same skin clicked again shows the
// dummy in the saved outfit alone.
TEST_F(ShopScreen, ThePreviewShowsTheSelectionAndTheOutfitOnTheSecondClick) {
    // The jacket is never bought, so the saved outfit has nothing on the body. That is why the
    // second click takes BodyID in the preview from 20 back to 0.
    auto* jacket = Add(Make<GameItemClothes>(20, ItemsTypes::Clothes, 900));
    jacket->OccupiedSlots = {SkinSlot::Body};
    auto* bat = Add(Make<GameItemWeapon>(4, ItemsTypes::Weapon, 300));
    ShopManager& shop = Open();
    auto* preview = GameObject::Create("Preview")->AddComponent<PreviewManager>();
    GameObject* hand = GameObject::Create("Hand");
    // The hand target has to be set before the bat is selected, because the weapon's model needs a
    // place to hang.
    preview->PreviewHandTarget.Reset(&hand->transform());
    // Replaces the model factory with one that makes an empty object under the given parent, so
    // the test needs no model assets.
    preview->MakeItemModel = [](const GameItem&, engine::Transform& parent) { return GameObject::Create("Model", &parent); };
    shop.Enable();
    shop.SelectItem(bat);
    EXPECT_EQ(preview->shownItem, 4);
    EXPECT_TRUE(preview->currentPreviewObject);
    shop.SelectItem(jacket);
    EXPECT_EQ(preview->PreviewLoadout.Skin["BodyID"], 20);
    shop.SelectItem(jacket);
    EXPECT_EQ(preview->PreviewLoadout.Skin["BodyID"], 0);
    // The second click also removes the single-item model, leaving only the dummy on the stage.
    EXPECT_FALSE(preview->currentPreviewObject);
    shop.Disable();
}
