// The daily sales: drawn once a local day from the items that can be sold, kept for that day
// through restarts, drawn anew the next day.
#include <gtest/gtest.h>

#include <memory>

#include "engine/persist/DateTime.h"
#include "engine/persist/WallClock.h"
#include "framework/BaseProfile.h"
#include "framework/TimeManager.h"
#include "tests/ui/UiFixture.h"
#include "ui/SalesManager.h"

namespace {

std::shared_ptr<GameItem> Item(int id, int price) { return MakeShopItem(id, ItemsTypes::PowerUp, price, 0); }

}  // namespace

class Sales : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Counters();
        engine::WallClock::SetFixedOffsetMinutes(0);
        engine::WallClock::SetNowSource([this] { return now_; });
        SalesManager::SalesCount = 2;
    }
    void TearDown() override {
        engine::WallClock::SetNowSource(nullptr);
        engine::WallClock::SetFixedOffsetMinutes(std::nullopt);
        UiTest::TearDown();
    }
    // A later start of the game: the statics are back at their start, the profile stays.
    static void Restart() {
        SalesManager::inited = false;
        SalesManager::lastSalesUpdateTime = 0;
        SalesManager::Clear();
        SalesManager::Init();
    }
    void Hours(int h) { now_ += static_cast<int64_t>(h) * 3600 * engine::DateTime::TicksPerSecond; }
    // 2026-03-10 09:00 UTC.
    int64_t now_ = engine::DateTime::FromParts(2026, 3, 10, 9, 0, 0)->ticks;
};

TEST_F(Sales, OnlySellableItemsAreDrawnAndTheFirstEntryNever) {
    ItemsManager& registry = ItemsManager::Instance();
    registry.Add(Item(1, 100));   // position 0: never drawn
    registry.Add(Item(2, 0));     // free
    auto hidden = Item(3, 100);
    hidden->ShopVariables.HideInShop = true;
    registry.Add(hidden);
    auto header = Item(4, 100);
    header->ShopVariables.isDivision = true;
    registry.Add(header);
    registry.Add(Item(5, 100));   // owned
    registry.Add(Item(6, 100));   // the one that can be drawn
    ShopManager::BoughtItemsCoins[5] = 1;
    ShopManager::biLoaded = true;
    SalesManager::Init();
    ASSERT_EQ(SalesManager::CurrentSales().size(), 1u) << "fewer eligible items than sales: fewer sales";
    const int32_t percent = SalesManager::GetSale(6);
    EXPECT_TRUE(percent == 10 || percent == 20 || percent == 30) << percent;
}

// A sale price holds on the day it is drawn (also after a restart) and not the next day.
TEST_F(Sales, ASalePriceHoldsOnItsDayAndNotTheNext) {
    ItemsManager& registry = ItemsManager::Instance();
    registry.Add(Item(1, 100));
    registry.Add(Item(2, 150));
    SalesManager::SalesCount = 1;
    SalesManager::Init();
    // A first run stores today and draws at once.
    EXPECT_TRUE(BaseProfile::HasKey(SalesManager::lastSalesUpdateKey));
    const int32_t percent = SalesManager::GetSale(2);
    ASSERT_GT(percent, 0);
    EXPECT_EQ(ShopManager::Cost(registry.GetItem(2)), 150 - 150 * percent / 100);

    Hours(10);  // 19:00, the same day
    Restart();
    EXPECT_EQ(SalesManager::GetSale(2), percent);

    // He buys a stack at the sale price; owned, it cannot be drawn again: the next day it costs
    // the list price.
    ShopManager::BoughtItemsCoins[2] = 1;
    ShopManager::biLoaded = true;
    Hours(6);  // 01:00 the next day
    Restart();
    EXPECT_EQ(SalesManager::GetSale(2), 0);
    EXPECT_EQ(ShopManager::Cost(registry.GetItem(2)), 150);
    EXPECT_TRUE(SalesManager::CurrentSales().empty());
}

TEST_F(Sales, LabelsNameTheThreeDiscountsOnly) {
    struct Case {
        int percent;
        const char* label;
    } cases[] = {{10, "-10%"}, {20, "-20%"}, {30, "-30%"}, {15, ""}, {0, ""}};
    for (const Case& c : cases) {
        SalesManager::Clear();
        if (c.percent) SalesManager::SetSale(7, c.percent);
        std::string label = "stale";
        EXPECT_EQ(SalesManager::GetSale(7, label), c.percent);
        EXPECT_EQ(label, c.label) << c.percent;
    }
}
