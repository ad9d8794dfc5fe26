/*
 * Drives the mission screens from the mission manager's five events and passes the player's
 * answers back to it. The texts and icons come from the current mission in m_Manager, the shared
 * variables through which the live manager is also found. The briefing and the defeat window pause
 * the game through PauseHold, and Confirm, Reject and RejectRestartMission release it. A fight
 * swaps two lists of scene objects at its start, and the end event swaps them back.
 */
#include "missions/MissionViewController.h"

#include <algorithm>
#include <cctype>

#include "city/GameEvent.h"
#include "character/HitEntity.h"
#include "missions/BossBody.h"
#include "missions/PauseHold.h"

// With no manager yet, bound_ stays false, so a later Bind call can still connect the screens.
void MissionViewController::Start() {
    if (MissionManager* manager = Manager()) Bind(*manager);
}

// Only the first call counts. A second set of listeners would run each handler twice per event.
void MissionViewController::Bind(MissionManager& manager) {
    if (bound_) return;
    bound_ = true;
    Listen(manager.OnMissionSelected, [this] { MissionSelectedHandler(); });
    Listen(manager.OnMissionStarted, [this] { MissionStartHandler(); });
    Listen(manager.OnMissionDefeate, [this] { MissionDefeatHandler(); });
    Listen(manager.OnMissionComplete, [this] { MissionCompleteHandler(); });
    Listen(manager.OnMissionEnded, [this] { MissionEndHandler(); });
}

// Each channel gets a child object of its own. It is off while the component is added and filled,
// so the listener is first enabled with its channel and response already in place.
void MissionViewController::Listen(const std::shared_ptr<GameEvent>& channel, std::function<void()> handler) {
    engine::GameObject* holder = engine::GameObject::Create("MissionListener", &transform());
    holder->SetActive(false);
    auto* listener = holder->AddComponent<GameEventListener>();
    listener->Event = channel;
    listener->Response.Add(*this, std::move(handler));
    holder->SetActive(true);
}

// Also reached through ConfirmRestartMission, so a retry shows the briefing again and the player
// has to confirm once more.
void MissionViewController::MissionSelectedHandler() {
    const auto& mission = m_Manager ? m_Manager->m_CurrentMission : nullptr;
    if (!mission) return;
    if (StartMissionView* view = m_StartMissionView.Get()) {
        view->SetIcon(mission->icon);
        view->SetTitle(mission->title);
        view->SetDefinition(mission->definition);
        view->SetObjective(mission->objective);
        if (engine::Transform* holder = view->GetRewardHolder()) {
            // Entries of the previous briefing go first, or the rewards would pile up. The loop
            // runs backwards because removing a child shifts the ones after it: three children go
            // as 2, 1, 0.
            for (int i = holder->ChildCount() - 1; i >= 0; --i) engine::DestroyImmediate(&holder->GetChild(i)->gameObject());
            if (RewardView* entry = m_RewardViewObject.Get())
                for (const auto& reward : mission->m_RewardList) {
                    if (!reward) continue;
                    // The single RewardView is the template: it is filled first and copied
                    // afterwards, so each copy carries its own reward. Only the copy is switched
                    // on.
                    entry->SetIcon(reward->icon, reward->iconColor);
                    entry->SetLabel(reward->title);
                    engine::Instantiate(entry->gameObject(), holder)->SetActive(true);
                }
        }
    }
    ActivateStartWindow(true);
    ActivateWaitPanel(false);
    ActivateDefeatMissionPanel(false);
    Pause(true);
}

// The wait panel opened here covers the loading and is closed by the handler of a later event,
// normally MissionStartHandler.
void MissionViewController::Confirm() {
    Pause(false);
    ActivateStartWindow(false);
    ActivateWaitPanel(true);
    if (MissionManager* manager = Manager()) manager->UserConfirmMission();
}

void MissionViewController::Reject() {
    Pause(false);
    ActivateStartWindow(false);
    ActivateWaitPanel(false);
    if (MissionManager* manager = Manager()) manager->UserRejectMission();
}

void MissionViewController::MissionStartHandler() {
    ActivateStartWindow(false);
    ActivateWaitPanel(false);
    ActivateDefeatMissionPanel(false);
    const auto& mission = m_Manager ? m_Manager->m_CurrentMission : nullptr;
    if (BossView* bar = m_BossHpBar.Get()) {
        if (mission) {
            bar->SetIcon(mission->icon);
            std::string title = mission->title;
            // The parameter is unsigned char because std::toupper is undefined for the negative
            // values a plain char may hold.
            std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
            bar->SetLabel(title);
        }
        bar->SetSlider(1);
        // After a retry the boss can be a new one. The old subscription is dropped first, so that
        // hits on the earlier boss no longer move the bar.
        if (bossHit_ && bossHitSubscription_) bossHit_->DamageEvent.Remove(bossHitSubscription_);
        bossHit_ = nullptr;
        BossManager* boss = m_Manager->m_CurrentBoss.Get();
        if (boss && boss->m_HitEntity) {
            bossHit_ = boss->m_HitEntity.Get();
            engine::Ref<BossManager> bossRef(boss);
            engine::Ref<BossView> barRef(bar);
            // The amount of damage is ignored and the bar reads the boss's health afresh. Both
            // Refs are tested on each hit, since boss or bar may be gone by then.
            bossHitSubscription_ = bossHit_->DamageEvent.Add(*this, [bossRef, barRef](float, HitEntity*) {
                if (bossRef && barRef) barRef->SetSlider(bossRef->GetHpStatus());
            });
        }
    }
    ActivateBossHpBar(true);
    SetActiveDisabledObjects(false);
    SetActiveEnabledObjects(true);
}

void MissionViewController::MissionDefeatHandler() {
    const auto& mission = m_Manager ? m_Manager->m_CurrentMission : nullptr;
    if (DefeatMissionView* view = m_DefeatMissionView.Get(); view && mission) {
        view->SetIcon(mission->icon);
        view->SetTitle(mission->title);
        view->SetDefinition(mission->definition);
        view->SetObjective(mission->objective);
    }
    ActivateStartWindow(false);
    ActivateWaitPanel(false);
    ActivateDefeatMissionPanel(true);
    Pause(true);
}

// Refusing the retry only closes the windows and releases the pause; the manager is not called.
void MissionViewController::RejectRestartMission() {
    ActivateStartWindow(false);
    ActivateWaitPanel(false);
    ActivateDefeatMissionPanel(false);
    Pause(false);
}

// The boss bar and the swapped scene objects stay as they are until MissionEndHandler runs.
void MissionViewController::MissionCompleteHandler() {
    ActivateStartWindow(false);
    ActivateWaitPanel(false);
    ActivateDefeatMissionPanel(false);
    ActiveCompletePanel(true);
}

void MissionViewController::MissionEndHandler() {
    ActiveCompletePanel(false);
    ActivateBossHpBar(false);
    SetActiveDisabledObjects(true);
    SetActiveEnabledObjects(false);
}

void MissionViewController::Pause(bool on) { PauseHold::Set(on, timeWasFreezed); }

void MissionViewController::Update() { PauseHold::Keep(timeWasFreezed); }

void MissionViewController::ActivateStartWindow(bool on) {
    if (m_StartMissionView) m_StartMissionView->gameObject().SetActive(on);
}
void MissionViewController::ActivateWaitPanel(bool on) {
    if (m_WaitPanel) m_WaitPanel->SetActive(on);
}
void MissionViewController::ActivateDefeatMissionPanel(bool on) {
    if (m_DefeatMissionView) m_DefeatMissionView->gameObject().SetActive(on);
}
void MissionViewController::ActiveCompletePanel(bool on) {
    if (m_CompletePanel) m_CompletePanel->SetActive(on);
}
void MissionViewController::ActivateBossHpBar(bool on) {
    if (m_BossHpBar) m_BossHpBar->gameObject().SetActive(on);
}
void MissionViewController::SetActiveEnabledObjects(bool on) {
    for (auto& o : m_EnabledOnStart)
        if (o) o->SetActive(on);
}
void MissionViewController::SetActiveDisabledObjects(bool on) {
    for (auto& o : m_DisabledOnStart)
        if (o) o->SetActive(on);
}
