#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/PlayerInfoManager.h"

namespace Game::Exchange {

// The exchange's rate: `currencyCount` gems per step buy `rate` coins.
struct ExchangeConfig {
    int32_t currencyCount = 1;
    int32_t rate = 1;
    int32_t CurrencyMultiplier() const { return currencyCount; }
    int32_t ExchangeRate() const { return rate; }
};

// The calculator: a number of steps and what they bring.
class ExchangeCurrency {
public:
    std::shared_ptr<ExchangeConfig> m_Config = std::make_shared<ExchangeConfig>();
    int32_t m_InnerCurrency = 0;  // steps
    int32_t m_OutCurrency = 0;

    int32_t GetCurrency() const { return m_InnerCurrency * Count(); }
    void SetCurrency(int32_t value);
    void ProcessExchange() { m_OutCurrency = Rate() * m_InnerCurrency; }
    int32_t GetExchangeCurrency() const { return m_OutCurrency; }
    int32_t GetStepCurrency() const { return Count(); }
    void Reset() { m_InnerCurrency = 0, m_OutCurrency = 0; }
    // The steps that bring at least n coins (0 for n below 1).
    int32_t GetCurrencyForSpecificOutCurrencyNumber(int32_t n) const;

private:
    // A rate below 1 would divide by zero or pay nothing; it counts as 1.
    int32_t Count() const { return m_Config && m_Config->currencyCount > 0 ? m_Config->currencyCount : 1; }
    int32_t Rate() const { return m_Config && m_Config->rate > 0 ? m_Config->rate : 1; }
};

// The gems-to-coins screen: a slider of steps, plus and minus, the balances before and after and
// the VIP bonus on what is received.
class ExchangeViewController : public engine::Behaviour {
public:
    PlayerInfoType m_InCurrencyType = PlayerInfoType::Gems;
    PlayerInfoType m_OutCurrencyType = PlayerInfoType::Money;
    ExchangeCurrency m_Processor;
    engine::Ref<engine::Text> m_BalanceInCurrencyLabel, m_BalanceOutCurrencyLabel, m_InCurrencyLabel, m_OutCurrencyLabel;
    engine::Ref<engine::GameObject> m_RemainigBalanceRect;
    std::string m_ProfitLabelFormat = "{gem}  {g} {down}  {money}  {m} {up}";
    engine::Ref<engine::Text> m_ProfitLabel, m_RemainigBonusOutCurrencyLabel;
    engine::Ref<engine::Slider> m_ExchangeSlider;
    engine::Ref<engine::Button> m_ExchangeButton, m_PlusButton, m_MinusButton;
    engine::Ref<engine::GameObject> m_VipObject, m_GetVipButton, m_GetGemButton;

    int32_t m_CurrentInCurrency = 0, m_CurrentOutCurrency = 0;
    int32_t m_InCurrency = 0, m_OutCurrency = 0, m_OutBonusCurrency = 0;
    int32_t m_RemainingInCurrency = 0, m_RemainingOutCurrency = 0;
    int32_t m_StepCurrency = 1;

    void Increase();
    void Decrease();
    bool CanIncrease() const { return m_InCurrency + m_StepCurrency <= m_CurrentInCurrency; }
    bool CanDecrease() const { return m_InCurrency - m_StepCurrency >= 0; }
    virtual void OnSliderValueChanged(float value);
    void Exchange();
    void Reset();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Recalculate();
    void Redraw();
    float SliderValue() const;
    void SetSlider(float value);

private:
    bool wired_ = false;
};

// The exchange the shop opens when coins are short: preset to the steps that cover the target,
// with a button that exchanges and then buys.
class ExtendedExchangeController : public ExchangeViewController {
public:
    using ExtendedExchangeEvent = std::function<void()>;
    engine::Ref<engine::GameObject> m_ExtendedButton;
    int32_t m_targetCost = 0;
    bool m_showExtendedButton = false;
    int32_t m_targetSliderValue = 0;
    ExtendedExchangeEvent onExchangeEvent;

    // Ignored unless cost >= 1.
    void SetTargetCost(int32_t cost) {
        if (cost >= 1) m_targetCost = cost;
    }
    void SetOnExchangeEvent(ExtendedExchangeEvent callback) { onExchangeEvent = std::move(callback); }
    void DoOnExchangeEvent();
    void SetSliderToTargetCost();
    void OnSliderValueChanged(float value) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowExtended(bool value);
};

}  // namespace Game::Exchange
