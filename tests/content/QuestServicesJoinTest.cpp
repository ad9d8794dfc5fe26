#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/FrameworkHooks.h"
#include "missions/GameEventManager.h"
#include "tests/ui/UiFixture.h"

namespace {

// What the quest hub hears from the shop, in order.
class RecordingSink : public IEvent {
public:
    std::vector<std::string> heard;
    void GetShopEvent() override { heard.push_back("shop"); }
    void BuyItemEvent(GameItem* item) override { heard.push_back("bought " + std::to_string(item ? item->ID : 0)); }
};

class QuestShopJoinTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Counters();
        engine::GameObject::Create("Pool")->AddComponent<PoolManager>();
        auto* hub = engine::GameObject::Create("Events")->AddComponent<GameEventManager>();
        hub->Event = sink;
        engine::GameObject::Create("Profile")->AddComponent<PlayerStoreProfile>();
        shop = engine::GameObject::Create("Shop")->AddComponent<ShopManager>();
        content::JoinQuestShop(*shop);
        auto item = std::make_shared<GameItem>();
        item->ID = 905;  // clear of the catalogue's own IDs, or the registry refuses it
        item->Type = ItemsTypes::PowerUp;
        item->ShopVariables.Name = "item905";
        item->ShopVariables.price = 100;
        item->ShopVariables.PerStackAmount = 1;
        bought = item.get();
        ASSERT_TRUE(ItemsManager::Instance().Add(std::move(item)));
    }
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    ShopManager* shop = nullptr;
    GameItem* bought = nullptr;
};

// Opening and closing the shop is no shop event; each purchase and each reward grant raises the
// shop event, then the bought-item event.
TEST_F(QuestShopJoinTest, ShopEventsComeWithEachPurchaseOrGrantNotWithOpening) {
    shop->Enable();
    shop->Disable();
    EXPECT_TRUE(sink->heard.empty());
    PlayerInfoManager::SetMoney(1000);
    shop->Buy(bought);
    shop->BuyWeaponsOnReward(bought);
    const std::vector<std::string> expected = {"shop", "bought 905", "shop", "bought 905"};
    EXPECT_EQ(sink->heard, expected);
}

}  // namespace
