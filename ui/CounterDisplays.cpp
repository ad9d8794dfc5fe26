/*
 * Ties HUD widgets to the player's counters. Enabling a widget subscribes it to one counter and
 * draws the present value; each later change stores the new value and calls the subclass's
 * Display.
 */
#include "ui/CounterDisplays.h"

#include "framework/LevelManager.h"
#include "ui/GameplayUtils.h"

void PlayerInfoDisplayBase::OnEnable() {
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    if (!info) return;
    PlayerInfoType type = GetInfoType();
    // A class may leave its handler in place on disable, as LevelUpedButton does, so the next
    // enable removes it here before adding a new one.
    if (PlayerInfoManager* old = subscribedTo_.Get()) old->RemoveOnValueChangedEvent(type, *this);
    engine::Ref<PlayerInfoDisplayBase> self(this);
    info->AddOnValueChangedEvent(type, *this, [self](int32_t value) {
        if (PlayerInfoDisplayBase* d = self.Get()) {
            d->InfoValue = value;
            d->Display();
        }
    });
    subscribedTo_.Reset(info);
    InfoValue = info->GetInfoValue(type);
    Display();
}

void PlayerInfoDisplayBase::OnDisable() {
    // The remembered manager is the one holding the handler, so the removal goes to it and not to
    // Instance().
    if (PlayerInfoManager* info = subscribedTo_.Get()) info->RemoveOnValueChangedEvent(GetInfoType(), *this);
    subscribedTo_.Reset(nullptr);
}

void PlayerIntInfoDisplay::Display() {
    if (engine::Text* text = TextLink.Get()) text->SetText(m_Prefix + StringsUtility::FormatNumber(InfoValue));
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    if (OnMax && info && InfoValue == info->GetMaxValue(InfoType)) OnMax();
}

void PlayerExperienceDisplay::Display() {
    LevelManager* levels = LevelManager::Instance();
    // With no level manager the text reads like "40/0".
    int32_t need = levels ? levels->ExpForNextLevel : 0;
    if (engine::Text* text = TextLink.Get())
        text->SetText(StringsUtility::FormatNumber(InfoValue) + "/" + StringsUtility::FormatNumber(need));
    if (engine::Slider* slider = SliderLink.Get()) {
        slider->SetMaxValue(static_cast<float>(need));
        slider->SetValue(static_cast<float>(InfoValue));
    }
}
