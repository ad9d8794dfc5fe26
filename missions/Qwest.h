#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Faction.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/persist/Serial.h"
#include "common/IEvent.h"
#include "missions/Searches.h"
#include "ui/MarkForMiniMap.h"

class Qwest;

// A position in the quest document: {"x":..,"y":..,"z":..}.
struct QuestPosition {
    float x = 0, y = 0, z = 0;
    engine::Vector3 V() const { return {x, y, z}; }
    static void Describe(engine::RecordBuilder<QuestPosition>& r) {
        r.Name("Vector3").Field("x", &QuestPosition::x).Field("y", &QuestPosition::y).Field("z", &QuestPosition::z);
    }
};

// A rotation in a quest document; one of zero length reads as no turn.
struct QuestRotation {
    float x = 0, y = 0, z = 0, w = 1;
    engine::Quaternion Q() const;
    static void Describe(engine::RecordBuilder<QuestRotation>& r) {
        r.Name("Quaternion")
            .Field("x", &QuestRotation::x)
            .Field("y", &QuestRotation::y)
            .Field("z", &QuestRotation::z)
            .Field("w", &QuestRotation::w);
    }
};

// One step of a quest. The kinds (missions/Tasks.h) override the event operations they finish on.
// Tasks are shared objects of the quest document: the list owns them, the links are weak.
class BaseTask : public IEvent {
public:
    std::string TaskText;
    std::weak_ptr<BaseTask> NextTask;
    std::weak_ptr<BaseTask> PrevTask;  // none: stepping back fails the quest
    float AdditionalTimer = 0;
    std::string DialogData;
    std::string EndDialogData;

    virtual void TaskStart();
    virtual void Init(Qwest* qwest);
    virtual void Finished();
    virtual std::string TaskStatus() const { return TaskText; }
    virtual engine::Transform* TaskTarget() const { return Target.Get(); }
    Qwest* GetQwest() const { return CurrentQwest; }

    // The dialog rule: only texts longer than two characters are shown.
    static void StartDialog(const std::string& text);

    static void Describe(engine::RecordBuilder<BaseTask>& r);

protected:
    // Success and step back.
    void Succeed();
    void StepBack();

    engine::Ref<engine::Transform> Target;
    SearchObject searches;  // the screen-mark searches of this run; destroyed by Finished
    Qwest* CurrentQwest = nullptr;  // the quest owns its tasks and outlives them
};

struct FactionRelationReward {
    ::Faction Faction = ::Faction::NoneFaction;
    float ChangeRelationValue = 0;
    static void Describe(engine::RecordBuilder<FactionRelationReward>& r) {
        r.Name("FactionRelationReward")
            .Field("Faction", &FactionRelationReward::Faction)
            .Field("ChangeRelationValue", &FactionRelationReward::ChangeRelationValue);
    }
};

// What a completed quest pays.
struct UniversalReward {
    int32_t ExperienceReward = 0;
    int32_t MoneyReward = 0;
    bool RewardInGems = false;
    int32_t ItemRewardID = 0;  // 0 or unknown: no item
    std::vector<FactionRelationReward> RelationRewards;

    bool IsHaveReward() const;
    void GiveReward() const;
    // The money line of the HUD: the amount, and " + " the VIP bonus from VIP level 1.
    static std::string AmountText(int32_t amount, bool money);
    // Pays money or gems with the HUD line.
    static void GiveMoney(int32_t amount, bool inGems);

    static void Describe(engine::RecordBuilder<UniversalReward>& r);
};

// A named chain of tasks with a reward.
class Qwest {
public:
    static constexpr int MinCharDialogLength = 2;

    std::string Name;
    std::string QwestTitle;
    UniversalReward Rewards;
    bool ShowQwestCompletePanel = false;
    float TimerValue = 0;  // above 0: a timed quest
    bool RepeatableQuest = false;
    int32_t MMMarkId = -1;
    std::vector<std::shared_ptr<BaseTask>> TasksList;
    std::weak_ptr<Qwest> ParentQwest;
    std::vector<std::shared_ptr<Qwest>> QwestTree;
    QuestPosition StartPosition;
    float AdditionalStartPointRadius = 0;
    std::string StartDialog;
    std::string EndDialog;

    virtual ~Qwest() = default;
    bool IsTimeQwest() const { return TimerValue > 0; }
    void Init();
    virtual void MoveToTask(BaseTask* task);
    BaseTask* GetCurrentTask() const { return currentTask; }
    engine::Transform* GetQwestTarget() const { return currentTask ? currentTask->TaskTarget() : nullptr; }
    std::string GetQwestStatus() const;
    // The map mark, resolved from MMMarkId on first use.
    engine::Ref<Game::MiniMap2::MarkForMiniMap> MarkForMiniMap;

    static void Describe(engine::RecordBuilder<Qwest>& r);

private:
    BaseTask* currentTask = nullptr;
};

// The saved quest state in the profile store.
class QwestProfile {
public:
    // "QwestStatus": quest names resolved for good.
    static std::map<std::string, bool> QwestStatus();
    static void SetQwestStatus(const std::map<std::string, bool>& status);
    // "QwestArrow": the HUD quest arrow setting.
    static bool QwestArrow();
    static void SetQwestArrow(bool on);
};
