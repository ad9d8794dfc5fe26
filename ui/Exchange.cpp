/*
 * Lets the player choose how much of one currency to turn into another, and carries out the trade.
 * A slider move goes through OnSliderValueChanged into m_Processor, then Recalculate derives the
 * amounts and Redraw writes them to the widgets; balance and VIP changes enter at Recalculate.
 * Exchange changes both balances and resets the choice. The extended controller adds a preset
 * slider position and a callback, both of which last for one showing of the screen.
 */
#include "ui/Exchange.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "ui/GameplayUtils.h"

namespace Game::Exchange {

namespace {
void Show(const engine::Ref<engine::GameObject>& o, bool value) {
    if (engine::GameObject* g = o.Get()) g->SetActive(value);
}
void Write(const engine::Ref<engine::Text>& t, const std::string& text) {
    if (engine::Text* l = t.Get()) l->SetText(text);
}
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the key cannot
    // loop forever.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}
}  // namespace

void ExchangeCurrency::SetCurrency(int32_t value) {
    // Rounds down to whole steps: with 5 per step and a rate of 100, a value of 13 gives 2 steps
    // and 200 out. Negative input counts as 0.
    m_InnerCurrency = value < 0 ? 0 : value / Count();
    m_OutCurrency = Rate() * m_InnerCurrency;
}

int32_t ExchangeCurrency::GetCurrencyForSpecificOutCurrencyNumber(int32_t n) const {
    if (n < 1) return 0;
    const int64_t per = static_cast<int64_t>(Rate()) * Count();
    return static_cast<int32_t>((n + per - 1) / per);
}

void ExchangeViewController::Awake() {
    // A second Awake would add the listeners twice, and one press of plus would then move two
    // steps.
    if (wired_) return;
    wired_ = true;
    engine::Ref<ExchangeViewController> self(this);
    if (engine::Slider* s = m_ExchangeSlider.Get()) {
        s->SetWholeNumbers(true);
        s->OnValueChanged().AddListener(*this, [self](float v) {
            if (self) self->OnSliderValueChanged(v);
        });
    }
    if (engine::Button* b = m_PlusButton.Get()) b->OnClick().AddListener(*this, [self] { if (self) self->Increase(); });
    if (engine::Button* b = m_MinusButton.Get()) b->OnClick().AddListener(*this, [self] { if (self) self->Decrease(); });
    if (engine::Button* b = m_ExchangeButton.Get()) b->OnClick().AddListener(*this, [self] { if (self) self->Exchange(); });
}

void ExchangeViewController::OnEnable() {
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    if (info) {
        // Bound to this object and removed again on disable, so a closed screen hears nothing.
        info->AddOnValueChangedEvent(m_InCurrencyType, *this, [this](int32_t v) { m_CurrentInCurrency = v, Recalculate(), Redraw(); });
        info->AddOnValueChangedEvent(m_OutCurrencyType, *this, [this](int32_t v) { m_CurrentOutCurrency = v, Recalculate(), Redraw(); });
        info->AddOnValueChangedEvent(PlayerInfoType::VipLvL, *this, [this](int32_t) { Recalculate(), Redraw(); });
        // The balances are read before Reset, whose Recalculate and Redraw work from them.
        m_CurrentInCurrency = info->GetInfoValue(m_InCurrencyType);
        m_CurrentOutCurrency = info->GetInfoValue(m_OutCurrencyType);
    }
    Reset();
}

void ExchangeViewController::OnDisable() {
    if (PlayerInfoManager* info = PlayerInfoManager::Instance()) {
        info->RemoveOnValueChangedEvent(m_InCurrencyType, *this);
        info->RemoveOnValueChangedEvent(m_OutCurrencyType, *this);
        info->RemoveOnValueChangedEvent(PlayerInfoType::VipLvL, *this);
    }
}

void ExchangeViewController::Reset() {
    m_Processor.Reset();
    m_InCurrency = 0;
    m_OutBonusCurrency = 0;
    // Set without notice, so the slider's listener does not run in the middle of the reset.
    if (engine::Slider* s = m_ExchangeSlider.Get()) s->SetValueWithoutNotify(0);
    Recalculate();
    Redraw();
}

void ExchangeViewController::Recalculate() {
    m_OutCurrency = m_Processor.GetExchangeCurrency();
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    m_OutBonusCurrency = info ? info->GetVipAmount(m_OutCurrencyType, m_OutCurrency) : 0;
    m_RemainingInCurrency = m_CurrentInCurrency - m_InCurrency;
    // The bonus is kept apart from this sum. With 10 in, 50 out, 3 chosen and 300 to receive, the
    // remainders are 7 and 350, whatever the bonus is.
    m_RemainingOutCurrency = m_CurrentOutCurrency + m_OutCurrency;
}

float ExchangeViewController::SliderValue() const {
    engine::Slider* s = m_ExchangeSlider.Get();
    return s ? s->Value() : static_cast<float>(m_InCurrency / std::max(1, m_StepCurrency));
}

void ExchangeViewController::SetSlider(float value) {
    // With a slider, the listener added in Awake carries the change on. Without one the handler is
    // called directly, so plus and minus still work.
    if (engine::Slider* s = m_ExchangeSlider.Get()) s->SetValue(value);
    else OnSliderValueChanged(value);
}

void ExchangeViewController::OnSliderValueChanged(float value) {
    // The fraction is cut off, so 2.9 counts as 2 steps.
    m_Processor.SetCurrency(m_StepCurrency * static_cast<int32_t>(std::trunc(value)));
    const int32_t in = m_Processor.GetCurrency();
    // Drag events that stay within the same step end here without a redraw.
    if (in != m_InCurrency) {
        m_InCurrency = in;
        Recalculate();
        Redraw();
    }
}

void ExchangeViewController::Increase() {
    if (CanIncrease()) SetSlider(SliderValue() + 1);
}

void ExchangeViewController::Decrease() {
    if (CanDecrease()) SetSlider(SliderValue() - 1);
}

void ExchangeViewController::Redraw() {
    const bool receives = m_OutCurrency > 0;
    if (engine::Button* b = m_ExchangeButton.Get()) b->SetInteractable(receives);
    Show(m_RemainigBalanceRect, receives);
    Write(m_BalanceInCurrencyLabel, StringsUtility::FormatNumber(m_CurrentInCurrency));
    Write(m_BalanceOutCurrencyLabel, StringsUtility::FormatNumber(m_CurrentOutCurrency));
    Write(m_InCurrencyLabel, StringsUtility::FormatNumber(m_InCurrency));
    Write(m_OutCurrencyLabel, StringsUtility::FormatNumber(m_OutCurrency));
    // The closing brace is part of each key, so {gem} and {money} in the default format are left
    // as they are.
    Write(m_ProfitLabel, Replace(Replace(m_ProfitLabelFormat, "{g}", StringsUtility::FormatNumber(m_RemainingInCurrency)), "{m}",
                                 StringsUtility::FormatNumber(m_RemainingOutCurrency)));
    Write(m_RemainigBonusOutCurrencyLabel, "+" + StringsUtility::FormatNumber(m_OutBonusCurrency));
    const int32_t vip = PlayerInfoManager::IsInitialized() ? PlayerInfoManager::VipLevel() : 0;
    Show(m_GetVipButton, vip < 1);
    Show(m_VipObject, vip > 0);
    if (engine::Text* bonus = m_RemainigBonusOutCurrencyLabel.Get()) bonus->gameObject().SetActive(vip > 0);
    Show(m_GetGemButton, m_CurrentInCurrency < 1);
    // Refreshed before the divisions and the CanIncrease and CanDecrease checks below, which all
    // use it. It is at least 1, so it can serve as a divisor.
    m_StepCurrency = m_Processor.GetStepCurrency();
    if (engine::Slider* s = m_ExchangeSlider.Get()) {
        // Whole steps only: a balance of 17 with 5 per step gives a maximum of 3.
        const float max = static_cast<float>(std::max(0, m_CurrentInCurrency) / m_StepCurrency);
        s->SetMaxValue(max);
        // If the balance has dropped under the chosen amount, the knob stops at the maximum while
        // m_InCurrency keeps its value; Exchange refuses that case. Setting without notice keeps
        // Redraw from being entered again through the listener.
        s->SetValueWithoutNotify(std::min(max, static_cast<float>(m_InCurrency / m_StepCurrency)));
        s->SetInteractable(CanIncrease() || CanDecrease());
    }
    if (engine::Button* b = m_PlusButton.Get()) b->SetInteractable(CanIncrease());
    if (engine::Button* b = m_MinusButton.Get()) b->SetInteractable(CanDecrease());
}

void ExchangeViewController::Exchange() {
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    if (!info || m_InCurrency <= 0 || m_InCurrency > m_CurrentInCurrency) return;
    // Copied first, because changing a balance can call the handlers from OnEnable, and their
    // Recalculate rewrites m_OutCurrency.
    const int32_t in = m_InCurrency, out = m_OutCurrency;
    info->ChangeInfoValue(m_InCurrencyType, -in, false);
    info->ChangeInfoValue(m_OutCurrencyType, out, true);
    Reset();
}

void ExtendedExchangeController::ShowExtended(bool value) { Show(m_ExtendedButton, value); }

// The target cost and the callback must be set before the screen is enabled. The base part goes
// first: it loads the balances the preset needs, and its Reset would put the slider back to 0. The
// button comes last, since the preset may have dropped the callback.
void ExtendedExchangeController::OnEnable() {
    ExchangeViewController::OnEnable();
    SetSliderToTargetCost();
    ShowExtended(static_cast<bool>(onExchangeEvent));
}

// Clears the target and the callback, so the next opening without them is a plain exchange.
void ExtendedExchangeController::OnDisable() {
    ExchangeViewController::OnDisable();
    m_targetCost = 0;
    onExchangeEvent = nullptr;
    ShowExtended(false);
}

void ExtendedExchangeController::SetSliderToTargetCost() {
    const int32_t steps = m_Processor.GetCurrencyForSpecificOutCurrencyNumber(m_targetCost);
    const int32_t maxSteps = m_CurrentInCurrency / std::max(1, m_Processor.GetStepCurrency());
    // With 7 in the balance and 1 per step, a need of 8 steps cannot be met: the callback is
    // dropped and the slider stays at 0.
    if (maxSteps < steps) {
        onExchangeEvent = nullptr;
        ShowExtended(false);
        return;
    }
    // Stored before the slider moves, because the handler compares the new value with it.
    m_targetSliderValue = steps;
    SetSlider(static_cast<float>(steps));
}

void ExtendedExchangeController::OnSliderValueChanged(float value) {
    ExchangeViewController::OnSliderValueChanged(value);
    engine::GameObject* button = m_ExtendedButton.Get();
    // One step either way is tolerated: around a preset of 5, values 4 and 6 keep the button, 3
    // and 7 hide it. Moving back does not bring it up again; that takes a new enable.
    if (button && button->ActiveSelf() && std::abs(value - static_cast<float>(m_targetSliderValue)) > 1) ShowExtended(false);
}

void ExtendedExchangeController::DoOnExchangeEvent() {
    // A copy: the purchase closes the panel, which drops the kept callback while it runs.
    if (ExtendedExchangeEvent callback = onExchangeEvent) callback();
}

}  // namespace Game::Exchange
