/*
 * Checks the VIP and level pages, where a player pays gems or coins to advance, and the lists of
 * shop items unlocked at a level. The fixture registers five VIP items and creates the profile and
 * the shop, then builds a page that stays inactive until the test wakes it. Balances and levels
 * are set through PlayerInfoManager, and results are read from its counters and from the page's
 * labels, panels and button. That state is static, so values set before a page is shown are the
 * ones it opens with.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/GameItems.h"
#include "framework/LevelManager.h"
#include "tests/ui/UiFixture.h"
#include "ui/ProgressPages.h"

namespace {

// Makes the shop item that grants a VIP level; gemPrice makes its price count in gems and not in
// coins.
std::shared_ptr<GameItemBonus> Vip(int id, int level, int gems) {
    auto item = std::make_shared<GameItemBonus>();
    item->ID = id;
    item->Type = ItemsTypes::Bonus;
    item->BonusType = BonusTypes::VIP;
    item->BonusValue = level;
    item->ShopVariables.price = gems;
    item->ShopVariables.gemPrice = true;
    return item;
}

engine::GameObject* Child(engine::GameObject& parent, const char* name) { return engine::GameObject::Create(name, &parent.transform()); }

// Builds one column with the three labels the tests read. Each label sits on its own child object,
// so the whole column can be hidden by deactivating its parent.
VipLevelView* View(engine::GameObject& parent, const char* name) {
    engine::GameObject* o = Child(parent, name);
    auto* view = o->AddComponent<VipLevelView>();
    view->m_VipLevelLabel.Reset(Child(*o, "Level")->AddComponent<engine::Text>());
    view->m_MoneyBonusLabel.Reset(Child(*o, "Money")->AddComponent<engine::Text>());
    view->m_ExpBonusLabel.Reset(Child(*o, "Exp")->AddComponent<engine::Text>());
    return view;
}

}  // namespace

// A page with its panels and three columns, built inactive and woken by the test.
class ProgressPagesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Counters();
        // Levels 1 to 5 get the IDs 71 to 75 and cost 100 to 500 gems, so level 3 is item 73 at
        // 300 gems.
        for (int level = 1; level <= 5; ++level) ItemsManager::Instance().Add(Vip(70 + level, level, 100 * level));
        engine::GameObject::Create("Profile")->AddComponent<PlayerStoreProfile>();
        engine::GameObject::Create("Shop")->AddComponent<ShopManager>();
    }
    // Works for both page types because they share these member names. The page is returned
    // inactive: a test finishes its own setup first and then activates it.
    template <class Page>
    Page& Build() {
        engine::GameObject* o = engine::GameObject::Create("Page");
        o->SetActive(false);
        auto* page = o->AddComponent<Page>();
        page->m_VipRaisePanel.Reset(Child(*o, "Raise"));
        page->m_VipMaxPanel.Reset(Child(*o, "Max"));
        page->m_UpgradeButtonHolder.Reset(Child(*o, "Holder"));
        page->m_UpgradeButton.Reset(Child(*o, "Upgrade")->AddComponent<engine::Button>());
        page->m_UpgradeCostLabel.Reset(Child(*o, "Cost")->AddComponent<engine::Text>());
        page->m_CurrentVipView.Reset(View(*o, "Current"));
        page->m_NextVipView.Reset(View(*o, "Next"));
        page->m_AfterNextVipView.Reset(View(*o, "AfterNext"));
        return *page;
    }
    VipViewController& VipPage() {
        auto& page = Build<VipViewController>();
        // Indexed by VIP level, so entry 3 is item 73. Entry 0 is a filler, since no item grants
        // level 0.
        page.m_VipsGameItems = {0, 71, 72, 73, 74, 75};
        return page;
    }
};

TEST_F(ProgressPagesTest, TheVipPageDropsItsCounterSubscriptionsWhenHidden) {
    PlayerInfoManager& info = Counters();
    // Counted before the page is shown, so the checks compare against whatever else is already
    // subscribed and not against zero.
    const size_t money = info.SubscriberCount(PlayerInfoType::Money), gems = info.SubscriberCount(PlayerInfoType::Gems);
    auto& page = VipPage();
    // Several rounds, so that a subscription kept on hiding, or added twice on showing, would show
    // up as a growing count.
    for (int i = 0; i < 3; ++i) {
        page.gameObject().SetActive(true);
        EXPECT_EQ(info.SubscriberCount(PlayerInfoType::Money), money + 1);
        EXPECT_EQ(info.SubscriberCount(PlayerInfoType::Gems), gems + 1);
        page.gameObject().SetActive(false);
        // The counters outlive the page: a subscription left behind would call into it later.
        EXPECT_EQ(info.SubscriberCount(PlayerInfoType::Money), money);
        EXPECT_EQ(info.SubscriberCount(PlayerInfoType::Gems), gems);
    }
    // While shown, a change of balance refreshes the upgrade button.
    page.gameObject().SetActive(true);
    EXPECT_FALSE(page.m_UpgradeButton->Interactable());
    // Exactly the price of level 1. The button has to change without the page being shown again,
    // which proves that the subscription does the refresh.
    PlayerInfoManager::SetGems(100);
    EXPECT_TRUE(page.m_UpgradeButton->Interactable());
}

TEST_F(ProgressPagesTest, TheVipColumnsFollowTheLevel) {
    struct Case {
        int vip;
        bool raise, max, afterNext;
        const char* next;
    } cases[] = {
        {0, true, false, true, "1"},
        {3, true, false, true, "4"},
        {4, true, false, false, "5"},  // one below the top: nothing after the next
        {5, false, true, false, ""},   // at the top: only the max panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vip);
        // Set before the page is built and shown, so the columns are filled from this level on
        // opening.
        PlayerInfoManager::SetVipLevel(c.vip);
        auto& page = VipPage();
        page.gameObject().SetActive(true);
        EXPECT_EQ(page.m_VipRaisePanel->ActiveSelf(), c.raise);
        EXPECT_EQ(page.m_VipMaxPanel->ActiveSelf(), c.max);
        EXPECT_EQ(page.m_UpgradeButtonHolder->ActiveSelf(), c.raise);
        // At the top level there is no next level, so the next column's contents are not checked
        // there.
        if (c.raise) {
            EXPECT_EQ(page.m_AfterNextVipView->gameObject().ActiveSelf(), c.afterNext);
            EXPECT_EQ(page.m_NextVipView->m_VipLevelLabel->GetText(), c.next);
            // The bonus is 10% for each VIP level: at level 3 the next column shows level 4 and
            // +40%.
            EXPECT_EQ(page.m_NextVipView->m_MoneyBonusLabel->GetText(),
                      "MONEY BONUS: <color=orange>+" + std::to_string(10 * (c.vip + 1)) + "%</color>");
        }
        // Destroyed at once, so the next case changes the VIP level with no earlier page still
        // listening.
        engine::DestroyImmediate(&page.gameObject());
    }
}

TEST_F(ProgressPagesTest, UpgradeBuysTheNextVipLevelOnlyWhenAffordable) {
    auto& page = VipPage();
    page.gameObject().SetActive(true);
    // One gem short of level 1. Upgrade is called directly, past the disabled button, so it has to
    // refuse by itself and leave both level and balance alone.
    PlayerInfoManager::SetGems(99);
    page.Upgrade();
    EXPECT_EQ(PlayerInfoManager::VipLevel(), 0);
    EXPECT_EQ(PlayerInfoManager::Gems(), 99);
    PlayerInfoManager::SetGems(150);
    page.Upgrade();
    EXPECT_EQ(PlayerInfoManager::VipLevel(), 1);
    // 150 gems less the 100 for level 1 leave 50.
    EXPECT_EQ(PlayerInfoManager::Gems(), 50);
    EXPECT_EQ(page.m_CurrentVipView->m_VipLevelLabel->GetText(), "1");
}

TEST_F(ProgressPagesTest, ALevelCostsItsExperienceAtThePricePerPoint) {
    auto* levels = engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
    auto& page = Build<LevelViewController>();
    // Two coins for each point of experience: the 500 points set below cost 1000 coins.
    page.m_ExpCost = 2;
    page.m_LevelManager.Reset(levels);
    levels->ExpForNextLevel = 500;
    PlayerInfoManager::SetMoney(999);
    page.gameObject().SetActive(true);
    EXPECT_EQ(page.GetUpgradeCost(500), 1000);
    EXPECT_FALSE(page.m_UpgradeButton->Interactable());
    page.Upgrade();
    EXPECT_EQ(PlayerInfoManager::Level(), 1) << "999 coins do not buy a 1000-coin level";
    EXPECT_EQ(PlayerInfoManager::Money(), 999);

    PlayerInfoManager::SetMoney(1500);
    page.Upgrade();
    // 1500 coins less 1000 leave 500, and the 500 points bought are exactly what the next level
    // needs.
    EXPECT_EQ(PlayerInfoManager::Money(), 500);
    EXPECT_EQ(PlayerInfoManager::Level(), 2) << "the 500 experience bought reach the next level";
    // The level page uses the column's money label for skill points text, "SP", and not for a
    // money bonus.
    EXPECT_EQ(page.m_NextVipView->m_MoneyBonusLabel->GetText(), "SP: <color=orange>+1</color>");
}

TEST_F(ProgressPagesTest, UnlockListsNameTheItemsOfExactlyThatLevel) {
    // Only the ID and the two unlock levels matter to the lists, so the rest of the item keeps its
    // defaults.
    auto item = [](int id, int vip, int level) {
        auto i = std::make_shared<GameItem>();
        i->ID = id;
        i->ShopVariables.VipLvl = vip;
        i->ShopVariables.playerLvl = level;
        return i;
    };
    ItemsManager::Instance().Add(item(1, 2, 0));
    ItemsManager::Instance().Add(item(2, 3, 4));
    // Item 3 matches on both VIP 2 and player level 4, so it belongs in both lists. Item 2 needs
    // VIP 3 and must stay out of the list for VIP 2: the match is exact, not "up to".
    ItemsManager::Instance().Add(item(3, 2, 4));
    // Reduces a list to its IDs and keeps the order, so the comparisons below also check that
    // items come in the order they were added.
    auto ids = [](const std::vector<GameItem*>& items) {
        std::vector<int> out;
        for (GameItem* i : items) out.push_back(i->ID);
        return out;
    };
    EXPECT_EQ(ids(GetShopItemsByVip(2)), (std::vector<int>{1, 3}));
    EXPECT_EQ(ids(GetShopItemsByLevel(4)), (std::vector<int>{2, 3}));
    EXPECT_TRUE(GetShopItemsByVip(9).empty());
}
