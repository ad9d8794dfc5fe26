/*
 * Runs boss missions from the trigger in the city to the reward or defeat. SetupMissions places a
 * mark and a trigger for each configured mission; entering a trigger selects the mission, and the
 * player's confirmation puts the state machine into StartUp. Update then steps through loading,
 * the waits and the fight, while coroutines handle teleports, rewards and trigger re-arming. The
 * fighting_ flag decides the outcome: whichever of the player's death and the boss's death comes
 * first clears it, and the other is ignored. Both outcomes finish in the End state, which removes
 * the arena and the boss.
 */
#include "missions/MissionManager.h"

#include "character/PlayerManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "missions/BossBody.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {
// Compared with a squared length, so no root is needed: an offset of 3 m and 4 m gives 9 + 16 = 25
// and just re-arms.
constexpr float kRearmDistanceSqr = 25;  // a rejected trigger re-arms once the player is 5 m away

// A configured transform takes precedence over the player's own. The result can be null while no
// player exists, and the caller then tries again later.
engine::Transform* PlayerTransform(const engine::Ref<engine::Transform>& configured) {
    if (configured) return configured.Get();
    PlayerManager* players = PlayerManager::Instance();
    return players && players->Player ? &players->Player->transform() : nullptr;
}
}  // namespace

// There is a single timer, so a new call replaces a pending transition, and setting m_State
// directly drops it. That is how a defeat during a wait goes straight to End.
void MissionManager::SetTimedTransition(MissionState nextState, float seconds) {
    m_State = MissionState::TimedTransition;
    m_TransitionTime = seconds;
    m_NextState = nextState;
}

void MissionManager::Start() {
    m_State = MissionState::Inactive;
    SetupMissions();
}

// Can run again: the marks and triggers of the previous run are destroyed before the list is
// cleared, as the list holds the references to them.
void MissionManager::SetupMissions() {
    m_Variables->Instance = this;
    for (auto& placed : m_Variables->m_Missions) {
        if (placed.startPointTrigger) engine::Destroy(&placed.startPointTrigger->gameObject());
        if (placed.markStartPoint) engine::Destroy(placed.markStartPoint.Get());
    }
    m_Variables->Clear();
    for (size_t i = 0; i < m_MissionsConfigs->Count(); ++i) {
        const auto& mission = m_MissionsConfigs->m_Details[i];
        if (!mission) continue;
        mission->Load();
        MissionContainer placed{mission, {}, {}};
        if (m_MarkObject) {
            // The template itself is configured before it is copied, so the copy starts out with
            // this mission's look.
            if (auto* look = m_MarkObject->GetComponent<MarkForMiniMap>()) look->Setup(mission->m_MarkMapConfig);
            placed.markStartPoint = engine::Instantiate(*m_MarkObject, m_MarkHolder.Get());
            placed.markStartPoint->transform().SetPosition(mission->startPosition.position);
            placed.markStartPoint->SetActive(true);
        }
        if (m_TriggerPointObject) {
            engine::GameObject* copy = engine::Instantiate(m_TriggerPointObject->gameObject(), m_TriggerHolder.Get());
            copy->transform().SetPosition(mission->startPosition.position);
            copy->SetActive(true);
            placed.startPointTrigger = copy->GetComponent<TriggerPoint>();
            // Captured by value, so each trigger keeps reporting its own mission after the loop
            // has moved on.
            const int index = static_cast<int>(i);
            placed.startPointTrigger->m_OnCharacterEnter.Add(*this, [this, index] { PlayerStartMissionTriggerHandler(index); });
        }
        m_Variables->Add(placed);
    }
    // A default, so that a current mission exists before the player has entered a trigger.
    if (m_MissionsConfigs->Count()) m_Variables->m_CurrentMission = m_MissionsConfigs->m_Details[0];
}

void MissionManager::OnEnable() {
    sceneLoadedHandler_ = engine::SceneManager::Instance().sceneLoaded.Add(*this, [this](engine::Scene scene, engine::LoadSceneMode) {
        const auto& mission = m_Variables->m_CurrentMission;
        // Other scenes also raise this event; only the current mission's arena may be remembered,
        // since UnloadMissionLevel later unloads whatever is stored here.
        if (!mission || scene.Name() != mission->sceneName) return;
        m_CurrenScene = scene;
        // The city stays the active scene: what is made during the fight must not go with the arena.
        if (sceneBeforeArena_.IsValid() && sceneBeforeArena_.IsLoaded()) engine::SceneManager::Instance().SetActiveScene(sceneBeforeArena_);
    });
}

void MissionManager::OnDisable() {
    if (sceneLoadedHandler_) engine::SceneManager::Instance().sceneLoaded.Remove(sceneLoadedHandler_);
    sceneLoadedHandler_ = 0;
}

void MissionManager::OnDestroy() {
    // Cleared only while it still points here, so a manager that has registered itself since then
    // keeps its entry.
    if (m_Variables->Instance.Get() == this) m_Variables->Instance = nullptr;
    UnregisterInstance();
}

// Only records the choice and announces it; the state stays as it is until UserConfirmMission.
void MissionManager::PlayerStartMissionTriggerHandler(int missionIndex) {
    if (missionIndex < 0 || missionIndex >= static_cast<int>(m_MissionsConfigs->Count())) return;
    m_Variables->m_SelectedMission = missionIndex;
    m_Variables->m_CurrentMission = m_MissionsConfigs->m_Details[missionIndex];
    OnMissionSelected->Raise();
}

// The trigger is re-armed after a confirmation as well as a rejection, so the mission can be
// entered again later. The start-up itself happens in the next Update.
void MissionManager::UserConfirmMission() {
    StartCoroutine(RestartMissionTrigger());
    m_State = MissionState::StartUp;
}

void MissionManager::UserRejectMission() { StartCoroutine(RestartMissionTrigger()); }

engine::Routine MissionManager::RestartMissionTrigger() {
    // Read once at the start, so selecting another mission while this waits does not change which
    // trigger is re-armed.
    const int selected = m_Variables->m_SelectedMission;
    if (selected < 0 || selected >= static_cast<int>(m_Variables->Count())) co_return;
    engine::Ref<TriggerPoint> trigger = (*m_Variables)[selected].startPointTrigger;
    // Checks once a second and ends by itself if the trigger is destroyed, for instance by a new
    // SetupMissions.
    while (trigger) {
        engine::Transform* player = PlayerTransform(m_PlayerPosition);
        if (player && (player->Position() - trigger->transform().Position()).SqrMagnitude() >= kRearmDistanceSqr) {
            trigger->Reset();
            co_return;
        }
        co_await engine::WaitForSeconds{1};
    }
}

void MissionManager::UserDieHadler() {
    // Every death from the start-up on is a defeat, also in the waits between the phases; once
    // the boss is down the fight is won and a death changes nothing.
    if (!fighting_) return;
    MissionDefeat();
}

// End is handled by the next state machine step, so listeners of the defeat event still run before
// the arena is unloaded.
void MissionManager::MissionDefeat() {
    fighting_ = false;
    m_State = MissionState::End;
    OnMissionDefeate->Raise();
}

void MissionManager::MissionComplete() {
    if (!fighting_) return;  // the fight was lost already, or the boss died twice
    fighting_ = false;
    // Victory does nothing in the state machine; RewardSequence leads on to End from here.
    m_State = MissionState::Victory;
    StartCoroutine(RewardSequence(m_Variables->m_CurrentMission));
}

// Takes the mission as its own shared pointer, which keeps it alive and unchanged across the waits
// even if another one becomes current. With two rewards the completion event comes after 2 * 1 + 3
// = 5 seconds, the exit teleport a second later and End about 3 seconds after that.
engine::Routine MissionManager::RewardSequence(std::shared_ptr<MissionConfigBase> mission) {
    if (!mission) co_return;
    ++rewardsPaid;
    mission->IncreaseComleteCount();
    for (const auto& reward : mission->m_RewardList) {
        if (reward) reward->Award();
        // Also waits for an empty entry, so the length of the list sets the time.
        co_await engine::WaitForSeconds{1};
    }
    co_await engine::WaitForSeconds{3};
    OnMissionComplete->Raise();
    co_await engine::WaitForSeconds{1};
    StartCoroutine(Teleport(mission->exitPosition));
    SetTimedTransition(MissionState::End, 3);
}

// The teleport can be refused, so it is tried once per frame until it is accepted. The point is
// passed by value because the coroutine outlives the call that started it.
engine::Routine MissionManager::Teleport(MissionPoint point) {
    while (true) {
        PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        if (interactions && interactions->TeleportPlayerToPosition(point.position, point.rotation)) co_return;
        co_await engine::NextFrame{};
    }
}

void MissionManager::Update() { HandleStateMachine(); }

void MissionManager::HandleStateMachine() {
    switch (m_State) {
        case MissionState::TimedTransition:
            m_TransitionTime -= engine::Time::DeltaTime();
            // The new state is acted on in the next Update, as this switch has already chosen its
            // case.
            if (m_TransitionTime <= 0) m_State = m_NextState;
            break;
        case MissionState::StartUp: {
            const auto& mission = m_Variables->m_CurrentMission;
            if (!mission) {
                m_State = MissionState::Inactive;
                break;
            }
            // Set before the teleport and the loading, so that a death in the waits before Playing
            // already counts as a defeat.
            fighting_ = true;
            if (m_TeleportPlatform) {
                m_TeleportPlatform->transform().SetPosition(mission->teleportPosition.position);
                m_TeleportPlatform->SetActive(true);
            }
            StartCoroutine(Teleport(mission->teleportPosition));
            LoadMissionLevel();
            if (m_TeleportPlatform) m_TeleportPlatform->SetActive(false);
            // Leaves StartUp at once, so the loading runs a single time. Preplay follows after 3
            // seconds and Playing 1 second later.
            SetTimedTransition(MissionState::Preplay, 3);
            break;
        }
        case MissionState::Preplay:
            // Set before the event is raised, so a state chosen by a listener is not overwritten.
            SetTimedTransition(MissionState::Playing, 1);
            OnMissionStarted->Raise();
            break;
        case MissionState::End:
            // The arena and the boss are cleared and the state is Inactive before listeners hear
            // of the end, so they can begin something new.
            UnloadMissionLevel();
            m_State = MissionState::Inactive;
            OnMissionEnded->Raise();
            break;
        case MissionState::Inactive:
        case MissionState::Playing:
        case MissionState::Victory:
            break;
    }
}

// Loads the arena on top of the current scenes and places a fresh boss. An empty scene name means
// a fight without an arena of its own. m_CurrenScene is not set here but by the sceneLoaded
// handler.
void MissionManager::LoadMissionLevel() {
    const auto& mission = m_Variables->m_CurrentMission;
    if (m_CurrenScene.IsValid() && m_CurrenScene.IsLoaded() && m_CurrenScene.Name() == mission->sceneName)
        engine::Log::Error("Last Mission level not unload!!! Fix TI!!!!!");
    else if (!mission->sceneName.empty()) {
        // Noted before loading, because the sceneLoaded handler uses it to restore the active
        // scene.
        sceneBeforeArena_ = engine::SceneManager::Instance().GetActiveScene();
        engine::SceneManager::Instance().LoadScene(mission->sceneName, engine::LoadSceneMode::Additive);
    }
    if (m_Variables->m_CurrentBoss) engine::Destroy(&m_Variables->m_CurrentBoss->gameObject());
    m_Variables->m_CurrentBoss = nullptr;
    if (!mission->bossObject) {
        engine::Log::Error("Boss mission '" + mission->missionId + "' has no boss");
        return;
    }
    engine::GameObject* boss = engine::Instantiate(mission->bossObject->gameObject(), mission->bossSpawnPosition.position,
                                                   mission->bossSpawnPosition.rotation);
    boss->SetActive(true);
    BossManager* manager = boss->GetComponent<BossManager>();
    m_Variables->m_CurrentBoss = manager;
    manager->Setup(mission->m_LevelPoints);
    // Each boss is a new copy, so the subscription is made anew for every fight.
    if (manager->m_HitEntity) manager->m_HitEntity->DiedEvent.Add(*this, [this] { MissionCompleteHandler(); });
}

void MissionManager::UnloadMissionLevel() {
    if (m_CurrenScene.IsValid() && m_CurrenScene.IsLoaded()) engine::SceneManager::Instance().UnloadScene(m_CurrenScene);
    // Reset so that LoadMissionLevel does not take the old arena for one that is still loaded.
    m_CurrenScene = engine::Scene();
    // The boss is destroyed on its own, as unloading the arena does not have to take it along.
    if (m_Variables->m_CurrentBoss) engine::Destroy(&m_Variables->m_CurrentBoss->gameObject());
    m_Variables->m_CurrentBoss = nullptr;
}
