/*
 * Hands out a list of bonuses one day at a time. Init loads the stored position and the time of
 * the last collection, and the other steps work on those fields. ProceedCurrentBonus checks the
 * day, pays, moves the position, stores both values and closes the panel, which also resumes the
 * game.
 */
#include "ui/DailyBonusesManager.h"

#include "engine/core/Log.h"
#include "framework/BaseProfile.h"
#include "framework/PlayerInfoManager.h"
#include "framework/TimeManager.h"
#include "ui/ShopManager.h"
#include "ui/UIGame.h"

void DailyBonusesManager::Init() {
    if (inited) return;
    currentBonusIndex = todayBonusIndex = BaseProfile::ResolveValue<int32_t>(IndexKey, 0);
    bonusReceivingTime = BaseProfile::ResolveValue<int64_t>(ReceivingKey, 0);
    // With 7 bonuses a stored 9 falls back to 0. An empty list gives 0 too, but logs nothing.
    if (todayBonusIndex < 0 || todayBonusIndex >= static_cast<int>(Bonuses.size())) {
        if (!Bonuses.empty() && todayBonusIndex != 0) engine::Log::Error("DailyBonusesManager: stored bonus index out of range; starting at 0");
        currentBonusIndex = todayBonusIndex = 0;
    }
    inited = true;
}

// Does not call Init: before that has run, the answer rests on the field's initial 0, not on the
// stored time.
bool DailyBonusesManager::SomeBonusAvailable() const { return TimeManager::AnotherDay(bonusReceivingTime); }

// Null when the list is empty, since index 0 is then already past its end.
const DailyBonus* DailyBonusesManager::GetTodayBonus() const {
    if (todayBonusIndex < 0 || todayBonusIndex >= static_cast<int>(Bonuses.size())) return nullptr;
    return &Bonuses[todayBonusIndex];
}

void DailyBonusesManager::ShowBonusesPanel() {
    Init();
    if (UIGame* game = UIGame::Instance()) game->Pause();
    if (engine::GameObject* panel = m_ViewPanel.Get()) panel->SetActive(true);
}

void DailyBonusesManager::HideBonusesPanel() {
    if (UIGame* game = UIGame::Instance()) game->Resume();
    if (engine::GameObject* panel = m_ViewPanel.Get()) panel->SetActive(false);
}

// Pays without looking at the day or moving the cycle; ProceedCurrentBonus does both around it.
void DailyBonusesManager::ProceedBonus(const DailyBonus& bonus) {
    PlayerInfoManager::SetMoney(PlayerInfoManager::Money() + bonus.Money);
    PlayerInfoManager::SetGems(PlayerInfoManager::Gems() + bonus.Gems);
    if (bonus.Item)
        if (ShopManager* shop = ShopManager::Instance()) shop->Give(bonus.Item, false);
}

bool DailyBonusesManager::ProceedCurrentBonus() {
    Init();
    const DailyBonus* today = GetTodayBonus();
    // Once per day: the panel's button can be pressed again before it closes.
    if (!today || !SomeBonusAvailable()) return false;
    ProceedBonus(*today);
    // With 7 bonuses, index 2 moves to 3 and index 6 wraps to 0.
    currentBonusIndex = todayBonusIndex + 1 >= static_cast<int>(Bonuses.size()) ? 0 : todayBonusIndex + 1;
    todayBonusIndex = currentBonusIndex;
    bonusReceivingTime = TimeManager::TodayFileTime();
    BaseProfile::StoreValue<int32_t>(currentBonusIndex, IndexKey);
    BaseProfile::StoreValue<int64_t>(bonusReceivingTime, ReceivingKey);
    HideBonusesPanel();
    return true;
}
