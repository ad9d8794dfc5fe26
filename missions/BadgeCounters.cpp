/*
 * Decides whether a count badge shows and what number it carries. Each badge finds its source on
 * first use, keeps the reference, and looks again while there is none; without a source the text
 * is "0" and the badge stays hidden.
 */
#include "missions/BadgeCounters.h"

#include <algorithm>

#include "missions/Achievement.h"
#include "missions/GameEventManager.h"

GameEventManager* HubCount::Hub() {
    if (!manager && GameEventManager::IsInitialized()) manager.Reset(&GameEventManager::Instance());
    return manager.Get();
}
bool HubCount::NeedShow() {
    GameEventManager* hub = Hub();
    return hub && Count(*hub) > 0;
}
std::string HubCount::GetValue() {
    GameEventManager* hub = Hub();
    return std::to_string(hub ? Count(*hub) : 0);
}

int AchievmentCount::Count(GameEventManager& hub) const {
    // Null entries are skipped: five entries, one of them null and two done, count as 2.
    return static_cast<int>(std::count_if(hub.allAchievements.begin(), hub.allAchievements.end(),
                                          [](const engine::Ref<Achievement>& a) { return a && !a->achiveParams.isDone; }));
}

int QuestCount::Count(GameEventManager& hub) const { return static_cast<int>(hub.ActiveQwests.size()); }

PlayerInfoManager* UpgradeCount::Counters() {
    if (!manager) manager.Reset(PlayerInfoManager::Instance());
    return manager.Get();
}
bool UpgradeCount::NeedShow() {
    PlayerInfoManager* counters = Counters();
    return counters && counters->GetInfoValue(InfoType) > 0;
}
std::string UpgradeCount::GetValue() {
    PlayerInfoManager* counters = Counters();
    return counters ? std::to_string(counters->GetInfoValue(InfoType)) : "0";
}
