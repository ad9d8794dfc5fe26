/*
 * Runs a quest as a chain of tasks, one current at a time. Init gives the tasks their back
 * pointer, starts the countdown of a timed quest and opens the first task. A task then ends itself
 * through Succeed or StepBack, and both lead to MoveToTask, which closes the old task before it
 * opens the next. A null task there means the quest is complete, so it pays the reward and tells
 * the hub last. A step back with no previous task goes to the hub as a failure and pays nothing.
 */
#include "missions/Qwest.h"

#include <cmath>
#include <sstream>

#include "city/FactionsManager.h"
#include "engine/core/Log.h"
#include "framework/BaseProfile.h"
#include "framework/LevelManager.h"
#include "framework/PlayerInfoManager.h"
#include "missions/CompletionPanels.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"
#include "missions/QwestTimerManager.h"

engine::Quaternion QuestRotation::Q() const {
    engine::Quaternion q(x, y, z, w);
    float sq = engine::Quaternion::Dot(q, q);
    // The test is on the squared length, so the limit is a length of about 1e-6. Written as a
    // negation it also catches NaN, which fails every comparison and would otherwise reach
    // Normalized.
    if (!(sq > 1e-12f)) {
        engine::Log::Error("Quest document: a rotation of zero length; no turn is used");
        return engine::Quaternion::Identity();
    }
    return q.Normalized();
}

// ---- BaseTask

void BaseTask::StartDialog(const std::string& text) {
    // "ok" has size 2 and is dropped, "yes" has size 3 and is shown. The size counts bytes, not
    // letters.
    if (text.size() > static_cast<size_t>(Qwest::MinCharDialogLength)) QuestServices::Dialog(text);
}

void BaseTask::TaskStart() {
    // The opening dialog is held back while a massacre task is active; without a hub it is shown.
    // The closing dialog in Finished has no such condition.
    if (!GameEventManager::IsInitialized() || !GameEventManager::Instance().MassacreTaskActive) StartDialog(DialogData);
}

void BaseTask::Init(Qwest* qwest) { CurrentQwest = qwest; }

void BaseTask::Finished() {
    searches.Destroy();
    StartDialog(EndDialogData);
    Target = nullptr;
}

void BaseTask::Succeed() {
    // An unset or expired link locks to null, which MoveToTask takes as the end of the quest. The
    // raw pointer stays good after the lock is gone because TasksList owns the task.
    if (CurrentQwest) CurrentQwest->MoveToTask(NextTask.lock().get());
}

// A step back with nowhere to go fails the quest: completing it would pay for a lost task.
void BaseTask::StepBack() {
    if (!CurrentQwest) return;
    if (auto prev = PrevTask.lock()) {
        CurrentQwest->MoveToTask(prev.get());
        return;
    }
    if (GameEventManager::IsInitialized()) GameEventManager::Instance().QwestFailed(CurrentQwest);
}

void BaseTask::Describe(engine::RecordBuilder<BaseTask>& r) {
    r.Name("BaseTask")
        .Field("TaskText", &BaseTask::TaskText)
        .Field("NextTask", &BaseTask::NextTask)
        .Field("PrevTask", &BaseTask::PrevTask)
        .Field("AdditionalTimer", &BaseTask::AdditionalTimer)
        .Field("DialogData", &BaseTask::DialogData)
        .Field("EndDialogData", &BaseTask::EndDialogData);
}

// ---- UniversalReward

bool UniversalReward::IsHaveReward() const {
    // An item counts only when the shop knows its name, so with no shop joined an item alone is no
    // reward.
    return MoneyReward > 0 || ExperienceReward > 0 || !QuestServices::NameOfItem(ItemRewardID).empty() ||
           !RelationRewards.empty();
}

std::string UniversalReward::AmountText(int32_t amount, bool money) {
    std::string text = std::to_string(amount);
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    if (info && PlayerInfoManager::VipLevel() >= 1) {
        // The multiplier is a percentage: 200 at 15 gives 200 * 15 / 100 = 30 and the text "200 +
        // 30". A fraction is kept, so 50 gives "50 + 7.5".
        float bonus = info->GetVipMult(money ? PlayerInfoType::Money : PlayerInfoType::Experience) * amount / 100.0f;
        std::ostringstream out;
        out << bonus;
        text += " + " + out.str();
    }
    return text;
}

void UniversalReward::GiveMoney(int32_t amount, bool inGems) {
    // The line is posted before the player info is looked up, so it appears even when there is no
    // info to credit.
    QuestServices::Post(inGems ? QuestMessage::Gems : QuestMessage::Money, AmountText(amount, true));
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    if (!info) return;
    if (inGems) info->ChangeInfoValue(PlayerInfoType::Gems, amount, false);
    else info->ChangeInfoValue(PlayerInfoType::Money, amount, true);
}

void UniversalReward::GiveReward() const {
    if (MoneyReward >= 1) GiveMoney(MoneyReward, RewardInGems);
    if (ExperienceReward >= 1) {
        if (LevelManager* levels = LevelManager::Instance()) levels->AddExperience(ExperienceReward, true);
        QuestServices::Post(QuestMessage::Experience, AmountText(ExperienceReward, false));
    }
    std::string item = QuestServices::NameOfItem(ItemRewardID);
    // An empty name stands for no item, and then neither the message nor the gift is made.
    if (!item.empty()) {
        QuestServices::Post(QuestMessage::Item, item);
        if (IQuestShop* shop = Services::Current().questShop.Get()) shop->Give(ItemRewardID, false);
    }
    if (!RelationRewards.empty() && FactionsManager::IsInitialized()) {
        // Through the manager, so every change raises the relation-changed event (the police stars
        // and the traffic listen), and saved at once.
        FactionsManager& factions = FactionsManager::Instance();
        for (const FactionRelationReward& reward : RelationRewards)
            factions.ChangePlayerRelations(reward.Faction, reward.ChangeRelationValue);
        factions.SavePlayerRelations();
    }
}

void UniversalReward::Describe(engine::RecordBuilder<UniversalReward>& r) {
    r.Name("UniversalReward")
        .Field("ExperienceReward", &UniversalReward::ExperienceReward)
        .Field("MoneyReward", &UniversalReward::MoneyReward)
        .Field("RewardInGems", &UniversalReward::RewardInGems)
        .Field("ItemRewardID", &UniversalReward::ItemRewardID)
        .Field("RelationRewards", &UniversalReward::RelationRewards);
}

// ---- Qwest

void Qwest::Init() {
    BaseTask::StartDialog(StartDialog);
    // The back pointer must be set before the first TaskStart: without it Succeed and StepBack do
    // nothing and the quest would never move on.
    for (auto& task : TasksList)
        if (task) task->Init(this);
    if (IsTimeQwest())
        if (QwestTimerManager* timer = QwestTimerManager::Instance()) timer->StartCountdown(TimerValue, this);
    QuestServices::Post(QuestMessage::QuestStart, QwestTitle);
    // The first task is opened here and not through MoveToTask, so its AdditionalTimer adds no
    // time.
    currentTask = TasksList.empty() ? nullptr : TasksList.front().get();
    if (currentTask) currentTask->TaskStart();
    else MoveToTask(nullptr);  // nothing to do: complete at once
}

void Qwest::MoveToTask(BaseTask* task) {
    // The old task closes while it is still the current one, so its end dialog comes before the
    // next task's opening one. This also holds for a step back.
    if (currentTask) currentTask->Finished();
    currentTask = task;
    GameEventManager* hub = GameEventManager::IsInitialized() ? &GameEventManager::Instance() : nullptr;
    if (task) {
        // Time is added on each entry to the task by this way, a step back included.
        if (IsTimeQwest() && task->AdditionalTimer > 0) {
            if (QwestTimerManager* timer = QwestTimerManager::Instance()) timer->AddAdditionalTime(task->AdditionalTimer);
            // The message shows whole seconds cut toward zero: 12.9 reads as "12".
            QuestServices::Post(QuestMessage::AddQuestTime, std::to_string(static_cast<int>(std::trunc(task->AdditionalTimer))));
        }
        task->TaskStart();
        if (hub) hub->RefreshQwestArrow();
        return;
    }
    // From here the quest is complete. currentTask is already null, so GetQwestTarget gives null
    // and the status has no task text.
    BaseTask::StartDialog(EndDialog);
    QuestServices::Post(QuestMessage::QuestFinished, QwestTitle);
    if (IsTimeQwest())
        if (QwestTimerManager* timer = QwestTimerManager::Instance()) timer->QwestCanceled(this);
    Rewards.GiveReward();
    if (ShowQwestCompletePanel)
        if (QwestCompleteViewController* panel = QwestCompleteViewController::Current()) panel->Show(Rewards);
    // The hub is told last, after the dialog, the message, the reward and the panel have used this
    // quest's fields.
    if (hub) hub->QwestResolved(this);
}

std::string Qwest::GetQwestStatus() const { return QwestTitle + ": " + (currentTask ? currentTask->TaskStatus() : std::string()); }

void Qwest::Describe(engine::RecordBuilder<Qwest>& r) {
    r.Name("Qwest")
        .Field("Name", &Qwest::Name)
        .Field("QwestTitle", &Qwest::QwestTitle)
        .Field("Rewards", &Qwest::Rewards)
        .Field("ShowQwestCompletePanel", &Qwest::ShowQwestCompletePanel)
        .Field("TimerValue", &Qwest::TimerValue)
        .Field("RepeatableQuest", &Qwest::RepeatableQuest)
        .Field("MMMarkId", &Qwest::MMMarkId)
        .Field("TasksList", &Qwest::TasksList)
        .Field("ParentQwest", &Qwest::ParentQwest)
        .Field("QwestTree", &Qwest::QwestTree)
        .Field("StartPosition", &Qwest::StartPosition)
        .Field("AdditionalStartPointRadius", &Qwest::AdditionalStartPointRadius)
        .Field("StartDialog", &Qwest::StartDialog)
        .Field("EndDialog", &Qwest::EndDialog);
}

// ---- QwestProfile

std::map<std::string, bool> QwestProfile::QwestStatus() {
    // A profile without this entry reads as an empty map; the arrow setting below reads as on.
    return BaseProfile::ResolveValue<std::map<std::string, bool>>("QwestStatus", {});
}
void QwestProfile::SetQwestStatus(const std::map<std::string, bool>& status) { BaseProfile::StoreValue(status, "QwestStatus"); }
bool QwestProfile::QwestArrow() { return BaseProfile::ResolveValue<bool>("QwestArrow", true); }
void QwestProfile::SetQwestArrow(bool on) { BaseProfile::StoreValue(on, "QwestArrow"); }
