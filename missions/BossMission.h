#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/PlayerInfoManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "missions/MissionPoint.h"
#include "ui/MarkForMiniMap.h"

class BossManager;
namespace engine {
class Collider;
}

// One reward of a boss mission, paid when the boss dies.
class MissionReward {
public:
    virtual ~MissionReward() = default;
    std::string icon;  // sprite name
    engine::Color iconColor{1, 1, 1, 1};
    std::string title;
    virtual void Award() = 0;
};

// Adds to one of the player's counters and tells the HUD feed the configured amount.
class SimpleReward : public MissionReward {
public:
    int amount = 0;
    PlayerInfoType rewardType = PlayerInfoType::Money;
    bool useVipMultiply = false;
    void Award() override;
};

// A boss mission: its briefing texts, arena scene, points, boss template and rewards, and how
// often it has been won (saved under its id).
class MissionConfigBase {
public:
    virtual ~MissionConfigBase() = default;
    std::string missionId;
    int CompleteCount = 0;
    std::string title, definition, objective;
    std::string icon;  // sprite name
    std::string sceneName;
    MissionPoint startPosition, teleportPosition, exitPosition, bossSpawnPosition;
    engine::Ref<BossManager> bossObject;
    std::vector<std::shared_ptr<MissionReward>> m_RewardList;
    std::vector<MissionPoint> m_LevelPoints;
    MarkMiniMapConfig m_MarkMapConfig;  // the look of the start point's map mark

    void IncreaseComleteCount();
    void Save() const;
    void Load();
};
class SimpleMission : public MissionConfigBase {};

// The missions in order (index = mission index).
class MissionList {
public:
    std::vector<std::shared_ptr<MissionConfigBase>> m_Details;
    size_t Count() const { return m_Details.size(); }
    MissionConfigBase* GetDefinition(const std::string& id) const;
};

// A trigger the player walks into. With m_Once it fires once until Reset.
class TriggerPoint : public engine::Behaviour {
public:
    bool m_Once = true;
    bool triggered = false;
    engine::Event<> m_OnCharacterEnter, m_OnTriggerReset;
    engine::Ref<engine::Collider> m_Collider;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Fires as if the player had walked in.
    void Enter();
    void Reset();
};

class MissionManager;

// A placed mission: its start trigger and, once the map shows marks, its map mark.
struct MissionContainer {
    std::shared_ptr<MissionConfigBase> mission;
    engine::Ref<engine::GameObject> markStartPoint;  // the placed map mark
    engine::Ref<TriggerPoint> startPointTrigger;
};

// What the screens read of the running mission without a scene reference.
class MissionManagerVariables {
public:
    engine::Ref<MissionManager> Instance;
    int m_SelectedMission = 0;
    engine::Ref<BossManager> m_CurrentBoss;
    std::shared_ptr<MissionConfigBase> m_CurrentMission;
    std::vector<MissionContainer> m_Missions;

    void Clear() {
        m_Missions.clear();
        m_CurrentMission = nullptr;
    }
    void Add(MissionContainer container) { m_Missions.push_back(std::move(container)); }
    size_t Count() const { return m_Missions.size(); }
    MissionContainer& operator[](size_t i) { return m_Missions[i]; }
    void ResetStartTriggers();
    void SetActiveStartTriggers(bool on);
};
