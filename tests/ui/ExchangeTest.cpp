// The gems-to-coins exchange: its arithmetic, the screen's slider and buttons, the VIP bonus,
// and the subscriptions a closed screen drops.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "tests/ui/UiFixture.h"
#include "ui/Exchange.h"

using Game::Exchange::ExchangeCurrency;
using Game::Exchange::ExtendedExchangeController;

TEST(ExchangeCurrency, StepsAndTargets) {
    ExchangeCurrency c;
    c.m_Config->currencyCount = 2;
    c.m_Config->rate = 50;
    c.SetCurrency(7);  // 3 whole steps of 2 gems
    EXPECT_EQ(c.m_InnerCurrency, 3);
    EXPECT_EQ(c.GetCurrency(), 6);
    EXPECT_EQ(c.GetExchangeCurrency(), 150);
    c.SetCurrency(-4);
    EXPECT_EQ(c.GetCurrency(), 0);
    struct Case {
        int count, rate, coins, steps;
    } cases[] = {{1, 100, 250, 3}, {1, 100, 300, 3}, {1, 100, 301, 4}, {2, 50, 250, 3}, {1, 100, 0, 0}, {1, 100, -5, 0}, {0, 0, 5, 5}};
    for (const Case& k : cases) {
        c.m_Config->currencyCount = k.count;
        c.m_Config->rate = k.rate;
        EXPECT_EQ(c.GetCurrencyForSpecificOutCurrencyNumber(k.coins), k.steps) << k.count << " " << k.rate << " " << k.coins;
    }
}

class ExchangeScreen : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Counters();
    }
    ExtendedExchangeController& Make() {
        engine::GameObject* o = engine::CreateUIObject("Exchange");
        o->SetActive(false);
        auto* x = o->AddComponent<ExtendedExchangeController>();
        x->m_Processor.m_Config->rate = 100;
        x->m_ExchangeSlider.Reset(engine::CreateUIObject("Slider", &o->transform())->AddComponent<engine::Slider>());
        x->m_ExtendedButton.Reset(engine::CreateUIObject("ExchangeAndBuy", &o->transform()));
        x->m_ProfitLabel.Reset(engine::CreateUIObject("Profit", &o->transform())->AddComponent<engine::Text>());
        x->m_RemainigBonusOutCurrencyLabel.Reset(engine::CreateUIObject("Bonus", &o->transform())->AddComponent<engine::Text>());
        return *x;
    }
};

// With a rate of 100, a target of 250 coins presets 3 steps; moving the slider to 5 hides the
// extended button; at VIP 0 the coins credited are steps x rate.
TEST_F(ExchangeScreen, TheTargetPresetsTheSliderAndMovingAwayHidesTheExtendedButton) {
    PlayerInfoManager::SetGems(10);
    PlayerInfoManager::SetMoney(40);
    ExtendedExchangeController& x = Make();
    bool bought = false;
    x.SetTargetCost(250);
    x.SetTargetCost(0);  // ignored
    x.SetOnExchangeEvent([&] { bought = true; });
    x.gameObject().SetActive(true);
    EXPECT_EQ(x.m_ExchangeSlider->Value(), 3);
    EXPECT_EQ(x.m_ExchangeSlider->MaxValue(), 10);
    EXPECT_TRUE(x.m_ExtendedButton->ActiveSelf());
    EXPECT_EQ(x.m_ProfitLabel->GetText(), "{gem}  7 {down}  {money}  340 {up}");
    x.m_ExchangeSlider->SetValue(4);
    EXPECT_TRUE(x.m_ExtendedButton->ActiveSelf()) << "one step away keeps it";
    x.m_ExchangeSlider->SetValue(5);
    EXPECT_FALSE(x.m_ExtendedButton->ActiveSelf());
    EXPECT_EQ(x.m_InCurrency, 5);
    EXPECT_FALSE(x.m_RemainigBonusOutCurrencyLabel->gameObject().ActiveSelf()) << "no bonus at VIP 0";
    x.Exchange();
    EXPECT_EQ(PlayerInfoManager::Gems(), 5);
    EXPECT_EQ(PlayerInfoManager::Money(), 540);
    EXPECT_EQ(x.m_InCurrency, 0) << "reset after the exchange";
    EXPECT_FALSE(bought);
    // Plus and minus move a step within the balance.
    x.Increase();
    EXPECT_EQ(x.m_InCurrency, 1);
    x.Decrease();
    x.Decrease();
    EXPECT_EQ(x.m_InCurrency, 0);
}

// A closed screen hears no balance changes (the counters outlive the scene's screens).
TEST_F(ExchangeScreen, AClosedScreenDropsItsSubscriptions) {
    PlayerInfoManager& info = Counters();
    const size_t gems = info.SubscriberCount(PlayerInfoType::Gems);
    ExtendedExchangeController& x = Make();
    x.gameObject().SetActive(true);
    EXPECT_EQ(info.SubscriberCount(PlayerInfoType::Gems), gems + 1);
    PlayerInfoManager::SetGems(12);
    EXPECT_EQ(x.m_CurrentInCurrency, 12);
    x.gameObject().SetActive(false);
    EXPECT_EQ(info.SubscriberCount(PlayerInfoType::Gems), gems);
    PlayerInfoManager::SetGems(3);
    EXPECT_EQ(x.m_CurrentInCurrency, 12);
}
