#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "character/HitEntity.h"
#include "engine/core/Behaviour.h"
#include "missions/MissionManager.h"
#include "ui/MissionViews.h"

class GameEvent;


// The screens of the boss missions: the briefing, the wait while the arena loads, the defeat
// window with its retry, the complete panel and the boss bar. The briefing and the defeat window
// hold the game still while they are open.
class MissionViewController : public engine::Behaviour {
public:
    std::shared_ptr<MissionManagerVariables> m_Manager;
    std::shared_ptr<MissionList> m_MissionList;
    engine::Ref<StartMissionView> m_StartMissionView;
    engine::Ref<DefeatMissionView> m_DefeatMissionView;
    engine::Ref<engine::GameObject> m_WaitPanel, m_CompletePanel;
    engine::Ref<BossView> m_BossHpBar;
    engine::Ref<RewardView> m_RewardViewObject;
    std::vector<engine::Ref<engine::GameObject>> m_EnabledOnStart, m_DisabledOnStart;
    bool timeWasFreezed = false;

    void MissionSelectedHandler();
    void MissionStartHandler();
    void MissionDefeatHandler();
    void MissionCompleteHandler();
    void MissionEndHandler();
    void Confirm();
    void Reject();
    void ConfirmRestartMission() { MissionSelectedHandler(); }
    void RejectRestartMission();

    void Pause(bool on);
    void ActivateStartWindow(bool on);
    void ActivateWaitPanel(bool on);
    void ActivateDefeatMissionPanel(bool on);
    void ActiveCompletePanel(bool on);
    void ActivateBossHpBar(bool on);
    void SetActiveEnabledObjects(bool on);
    void SetActiveDisabledObjects(bool on);

    // Listens to the manager's channels (also when the manager comes after the screens).
    void Bind(MissionManager& manager);
    void Start() override;
    void Update() override;

private:
    void Listen(const std::shared_ptr<GameEvent>& channel, std::function<void()> handler);
    MissionManager* Manager() const { return m_Manager ? m_Manager->Instance.Get() : nullptr; }
    bool bound_ = false;
    int bossHitSubscription_ = 0;
    engine::Ref<HitEntity> bossHit_;
};
