#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class GameItem;

// One bonus of the daily cycle: coins, gems and an optional shop item.
struct DailyBonus {
    int Money = 0;
    int Gems = 0;
    GameItem* Item = nullptr;
};

// Cyclic daily bonuses: one per calendar day of the device's clock, the next of the list each
// time, starting over after the last.
class DailyBonusesManager : public engine::Behaviour {
public:
    static constexpr const char* IndexKey = "BonusIndex";
    static constexpr const char* ReceivingKey = "BonusReceiving";

    std::vector<DailyBonus> Bonuses;
    engine::Ref<engine::GameObject> m_ViewPanel;

    int currentBonusIndex = 0;
    int todayBonusIndex = 0;
    int64_t bonusReceivingTime = 0;  // file time of the local day of the last collection
    bool inited = false;

    void Init();
    bool SomeBonusAvailable() const;
    const DailyBonus* GetTodayBonus() const;
    void ShowBonusesPanel();
    void HideBonusesPanel();
    // Pays today's bonus and moves the cycle on; nothing when today's is already collected.
    bool ProceedCurrentBonus();
    void ProceedBonus(const DailyBonus& bonus);
};
