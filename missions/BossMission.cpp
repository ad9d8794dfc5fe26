/*
 * Pays mission rewards, keeps each mission's completion count in the player preferences and runs
 * the one-shot start triggers. Enter latches such a trigger until Reset, which ResetStartTriggers
 * calls for the whole list. Load must run before the first IncreaseComleteCount: with 4 stored and
 * nothing loaded, the count would go from 0 to 1 and overwrite the 4.
 */
#include "missions/BossMission.h"

#include "engine/core/Log.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/physics/Collider.h"
#include "missions/QuestTriggers.h"
#include "ui/InGameLogManager.h"

void SimpleReward::Award() {
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    if (!info) {
        engine::Log::Error("PlayerInfoManager.Instance - not init, can't gain Reward.");
        return;
    }
    info->ChangeInfoValue(rewardType, amount, useVipMultiply);
    // The reward is already paid here, so a missing feed costs only the message.
    if (!InGameLogManager::IsInitialized()) return;
    if (rewardType == PlayerInfoType::Money)
        InGameLogManager::Instance().RegisterNewMessage(MessageType::Money, "+" + std::to_string(amount));
    else if (rewardType == PlayerInfoType::Gems)
        InGameLogManager::Instance().RegisterNewMessage(MessageType::Gems, std::to_string(amount));
}

void MissionConfigBase::IncreaseComleteCount() {
    ++CompleteCount;
    Save();
}

void MissionConfigBase::Save() const {
    engine::PlayerPrefs::SetInt(missionId, CompleteCount);
    if (!engine::PlayerPrefs::Save()) engine::Log::Error("Boss mission '" + missionId + "': completion count not saved");
}

void MissionConfigBase::Load() { CompleteCount = engine::PlayerPrefs::GetInt(missionId, 0); }

// Null entries are skipped and the first match wins; the list keeps ownership of the returned
// mission.
MissionConfigBase* MissionList::GetDefinition(const std::string& id) const {
    for (const auto& m : m_Details)
        if (m && m->missionId == id) return m.get();
    return nullptr;
}

void TriggerPoint::OnEnable() {
    if (!m_Collider) m_Collider = GetComponent<engine::Collider>();
}

void TriggerPoint::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayerCollider(other)) Enter();
}

void TriggerPoint::Enter() {
    if (triggered && m_Once) return;
    if (m_Once && !triggered && m_Collider) m_Collider->SetEnabled(false);
    // Latched before the event goes out, so a subscriber that causes another Enter is turned away,
    // and one that calls Reset leaves the trigger armed.
    triggered = true;
    m_OnCharacterEnter.Raise();
}

void TriggerPoint::Reset() {
    triggered = false;
    // Undoes the switch-off in Enter; without it the player could not walk in again.
    if (m_Collider) m_Collider->SetEnabled(true);
    m_OnTriggerReset.Raise();
}

void MissionManagerVariables::ResetStartTriggers() {
    for (auto& m : m_Missions)
        if (m.startPointTrigger) m.startPointTrigger->Reset();
}

void MissionManagerVariables::SetActiveStartTriggers(bool on) {
    for (auto& m : m_Missions) {
        if (m.startPointTrigger) m.startPointTrigger->gameObject().SetActive(on);
        if (m.markStartPoint) m.markStartPoint->SetActive(on);
    }
}
