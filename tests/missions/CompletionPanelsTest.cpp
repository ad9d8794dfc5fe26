#include <memory>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "content/Achievements.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/GameItem.h"
#include "framework/ItemsManager.h"
#include "missions/Achievements.h"
#include "missions/CompletionPanels.h"
#include "tests/missions/QwestFixture.h"
#include "tests/support/ServiceFakes.h"
#include "ui/GameplayUtils.h"
#include "ui/UIGame.h"

namespace {

using engine::GameObject;

// The game's two pop-ups on a UI root, a shop that knows a few items, and the sales draw.
class CompletionPanelsTest : public QwestTest {
protected:
    void SetUp() override {
        QwestTest::SetUp();
        GameObject* root = GameObject::Create("UI");
        root->AddComponent<UIGame>();
        content::BuildCompletionPanels(*engine::CreateUIObject("HUD", &root->transform()));
        quest = QwestCompleteViewController::Current();
        achievement = AchievmentCompleteViewController::Current();
        shop = &testing_support::JoinFake<testing_support::QuestShopFake>(Services::Current().questShop);
        shop->name = [](int id) { return ItemsManager::Instance().GetItem(id) ? "Item" + std::to_string(id) : std::string(); };
        shop->bought = [this](int id) { return owned.count(id) > 0; };
        shop->give = [this](int id, bool purchase) { given.push_back({id, purchase}); };
        spontaneous = GameObject::Create("Spontaneous")->AddComponent<StartSpontaiousQuest>();
        GameplayUtils::ResumeGame();
    }
    void TearDown() override {
        ItemsManager::Instance().Clear();
        GameplayUtils::Reset();
        QwestTest::TearDown();
    }
    GameItem* Item(int id, int price, bool gems = false) {
        auto item = std::make_shared<GameItem>();
        item->ID = id;
        item->ShopVariables.price = price;
        item->ShopVariables.gemPrice = gems;
        item->ShopVariables.Name = "Item" + std::to_string(id);
        ItemsManager::Instance().AddItem(item);
        return item.get();
    }
    void Money(int32_t money) { PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::Money, money); }
    engine::Button* BuyButton() { return quest->buyButton->GetComponent<engine::Button>(); }

    QwestCompleteViewController* quest = nullptr;
    AchievmentCompleteViewController* achievement = nullptr;
    testing_support::QuestShopFake* shop = nullptr;
    StartSpontaiousQuest* spontaneous = nullptr;
    std::set<int> owned;
    std::vector<std::pair<int, bool>> given;
};

// A completed achievement pays, then shows its icon, name and reward rows over the held game;
// OK gives the game back. One without a reward completes without a pop-up.
TEST_F(CompletionPanelsTest, AchievementPopUpShowsTheRewardAndHoldsTheGame) {
    ASSERT_NE(achievement, nullptr);
    auto* bare = GameObject::Create("Bare", &hub->transform())->AddComponent<DieAchievment>();
    bare->achievementName = "Bare";
    auto* paid = GameObject::Create("Paid", &hub->transform())->AddComponent<GetLevellAchievement>();
    paid->achievementName = "Grown up";
    paid->achievementPicture = engine::Sprite{"Star", {}};
    paid->Rewards.MoneyReward = 50;
    paid->Rewards.RewardInGems = true;
    paid->Rewards.ExperienceReward = 12000;
    hub->InitAchievements();
    const int32_t gems = PlayerInfoManager::Gems();

    bare->AchievComplite();
    EXPECT_FALSE(achievement->Shown());
    EXPECT_FALSE(GameplayUtils::OnPause());

    hub->Event->GetLevelEvent(20);
    EXPECT_EQ(PlayerInfoManager::Gems(), gems + 50);
    ASSERT_TRUE(achievement->Shown());
    EXPECT_EQ(achievement->Name(), "Grown up");
    EXPECT_EQ(achievement->RowsText(), "50 | 12k");
    EXPECT_TRUE(achievement->m_AchieveIcon->gameObject().ActiveSelf());
    EXPECT_EQ(achievement->m_AchieveIcon->GetSprite().name, "Star");
    EXPECT_TRUE(GameplayUtils::OnPause());
    achievement->Confirm();
    EXPECT_FALSE(achievement->Shown());
    EXPECT_FALSE(GameplayUtils::OnPause());

    // Without a picture the icon stays hidden; a second pop-up replaces the rows.
    UniversalReward money;
    money.MoneyReward = 700;
    achievement->Show({}, "Plain", money);
    EXPECT_FALSE(achievement->m_AchieveIcon->gameObject().ActiveSelf());
    EXPECT_EQ(achievement->RowsText(), "700");
}

// The pop-up gives back only a pause it took, and takes the game again when something else
// resumes it while it is open.
TEST_F(CompletionPanelsTest, PopUpHoldsOnlyItsOwnPause) {
    UniversalReward reward;
    reward.MoneyReward = 100;
    GameplayUtils::PauseGame();  // another screen's
    quest->Show(reward);
    quest->Confirm();
    EXPECT_TRUE(GameplayUtils::OnPause());
    GameplayUtils::ResumeGame();

    quest->Show(reward);
    GameplayUtils::ResumeGame();
    Frames(1);
    EXPECT_TRUE(GameplayUtils::OnPause());
    quest->Confirm();
    EXPECT_FALSE(GameplayUtils::OnPause());
}

// Only a quest that asks for the pop-up and has a reward shows it.
TEST_F(CompletionPanelsTest, QuestPopUpOnlyForAQuestThatAsksAndPays) {
    struct Case {
        const char* name;
        bool asks;
        int money;
        bool shown;
    } cases[] = {{"Asks", true, 300, true}, {"Silent", false, 300, false}, {"Empty", true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto q = Quest(c.name, {Task<ReachPointTask>()}, c.money);
        q->ShowQwestCompletePanel = c.asks;
        hub->StartQwest(q);
        hub->Event->PointReachedEvent({}, q->GetCurrentTask());
        EXPECT_TRUE(hub->ActiveQwests.empty());
        EXPECT_EQ(quest->Shown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(quest->RowsText(), "300");
        }
        quest->Confirm();
    }
}

// The offer's price: the item's at the discount, halves to even, gems turned into money.
TEST_F(CompletionPanelsTest, OfferPriceRule) {
    struct Case {
        int price;
        bool gems, car;
        float discount;
        int32_t offered;
    } cases[] = {
        {5, true, true, 0.5f, 1000},     // 2.5 -> 2, x500
        {3, true, false, 0.5f, 4000},    // 1.5 -> 2, x2000
        {1000, false, true, 0.5f, 500},
        {7, false, false, 0.5f, 4},      // 3.5 -> 4
        {999, false, true, 0.3f, 300},   // 299.7
    };
    int id = 700;
    for (const Case& c : cases) {
        GameItem* item = Item(++id, c.price, c.gems);
        (c.car ? spontaneous->rewardItemCar : spontaneous->rewardItemWeapon) = item;
        spontaneous->discountValue = c.discount;
        BuyItemReward reward;
        reward.rewardIsACarNotAWeapon = c.car;
        QwestCompleteViewController::ChangeBuyItemRewardPrice(reward);
        EXPECT_EQ(reward.price, c.offered) << c.price << (c.gems ? " gems" : "");
    }
}

// The buy offer: with the price in hand the buy button pays once and goes; one short, only the
// refusal; owned already, only that; a second offer never buys twice.
TEST_F(CompletionPanelsTest, BuyOfferDependsOnMoneyAndOwnership) {
    spontaneous->rewardItemWeapon = Item(901, 1000);
    BuyItemReward reward;
    Money(499);
    quest->ShowBuyItemPanel("Offer", reward);
    EXPECT_EQ(reward.price, 500);
    EXPECT_TRUE(quest->Shown());
    EXPECT_FALSE(quest->BuyOffered());
    EXPECT_EQ(quest->RowsText(), "Offer | Item901 | You have not enough money, man!");
    quest->Confirm();

    owned = {901};
    quest->ShowBuyItemPanel("Offer", reward);
    EXPECT_EQ(quest->RowsText(), "Offer | Item901 | Looks like you have bought it already");
    EXPECT_FALSE(quest->BuyOffered());
    quest->Confirm();
    owned.clear();

    Money(500);
    quest->ShowBuyItemPanel("Offer", reward);
    quest->ShowBuyItemPanel("Offer", reward);  // offered again before it was answered
    EXPECT_EQ(quest->RowsText(), "Offer | Item901 | The price is 500. Wanna buy it?");
    ASSERT_TRUE(quest->BuyOffered());
    BuyButton()->OnClick().Invoke();
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    EXPECT_EQ(given, (std::vector<std::pair<int, bool>>{{901, true}}));
    EXPECT_FALSE(quest->BuyOffered());
    quest->Confirm();
    EXPECT_FALSE(GameplayUtils::OnPause());

    // A quest pop-up after an unanswered offer shows no buy button of it.
    Money(500);
    quest->ShowBuyItemPanel("Offer", reward);
    UniversalReward paid;
    paid.MoneyReward = 10;
    quest->Show(paid);
    EXPECT_FALSE(quest->BuyOffered());
    BuyButton()->OnClick().Invoke();
    EXPECT_EQ(given.size(), 1u);
}

// The sales quest's end offers its item through the pop-up.
TEST_F(CompletionPanelsTest, SalesQuestEndsWithTheOfferOnThePopUp) {
    content::JoinAchievementServices(Services::Current());
    spontaneous->rewardItemWeapon = Item(902, 800);
    auto sale = Quest<QuestForBuyItem>("Sale", {Task<ReachPointTaskBuyTask>()}, 0);
    sale->buyItemReward.isBuyRewardActive = true;
    Money(1000);
    hub->StartQwest(sale);
    hub->Event->PointReachedEvent({}, sale->GetCurrentTask());
    ASSERT_TRUE(quest->Shown());
    EXPECT_EQ(quest->RowsText(), "We are offering you the following goods: | Item902 | The price is 400. Wanna buy it?");
    EXPECT_TRUE(quest->BuyOffered());
}

}  // namespace
