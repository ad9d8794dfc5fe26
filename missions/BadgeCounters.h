#pragma once
#include <string>

#include "engine/core/Object.h"
#include "framework/PlayerInfoManager.h"
#include "ui/SimpleCountView.h"

class GameEventManager;

// A count of the quest hub (fetched on first use); no badge without the hub.
class HubCount : public CountScriptable {
public:
    engine::Ref<GameEventManager> manager;
    bool NeedShow() override;
    std::string GetValue() override;

protected:
    GameEventManager* Hub();
    virtual int Count(GameEventManager& hub) const = 0;
};

// Unfinished achievements.
class AchievmentCount : public HubCount {
protected:
    int Count(GameEventManager& hub) const override;
};

// The active quests.
class QuestCount : public HubCount {
protected:
    int Count(GameEventManager& hub) const override;
};

// One of the player's counters, the upgrade points unless set otherwise.
class UpgradeCount : public CountScriptable {
public:
    PlayerInfoType InfoType = PlayerInfoType::UpgradePoints;
    engine::Ref<PlayerInfoManager> manager;
    bool NeedShow() override;
    std::string GetValue() override;

private:
    PlayerInfoManager* Counters();
};
