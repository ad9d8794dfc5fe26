#pragma once
#include <memory>
#include <string>

#include "city/GameEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneInstance.h"
#include "missions/BossMission.h"

// Victory is a state of its own, so that a death while the rewards are paid is no defeat and a
// boss falling after the player is no victory.
enum class MissionState { Inactive = 0, TimedTransition = 1, StartUp = 2, Preplay = 3, Playing = 4, End = 5, Victory = 6 };

// Runs the boss missions: the start triggers in the city, the briefing's answer, the arena loaded
// on top of the city, the boss, and the end of the fight as a victory (rewards once) or a defeat.
class MissionManager : public engine::Behaviour,
                       public engine::SceneInstance<MissionManager, engine::Registration::FirstWins,
                                                    engine::WhenMissing::ReturnNull> {
public:
    std::shared_ptr<GameEvent> OnMissionSelected = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> OnMissionComplete = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> OnMissionDefeate = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> OnMissionStarted = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> OnMissionEnded = std::make_shared<GameEvent>();

    // The map mark template (a MarkForMiniMap takes each mission's look); without one no mark is placed.
    engine::Ref<engine::GameObject> m_MarkObject;
    engine::Ref<TriggerPoint> m_TriggerPointObject;
    engine::Ref<engine::Transform> m_TriggerHolder, m_MarkHolder;
    std::shared_ptr<MissionList> m_MissionsConfigs = std::make_shared<MissionList>();
    std::shared_ptr<MissionManagerVariables> m_Variables = std::make_shared<MissionManagerVariables>();
    engine::Ref<engine::GameObject> m_TeleportPlatform;
    engine::Ref<engine::Transform> m_PlayerPosition;

    engine::Scene m_CurrenScene;
    float m_TransitionTime = 0;
    MissionState m_NextState = MissionState::Inactive;
    int rewardsPaid = 0;  // reward sequences run this scene, for checks

    MissionState State() const { return m_State; }
    bool MissionInactive() const { return m_State == MissionState::Inactive; }
    void SetState(MissionState state) { m_State = state; }
    void SetTimedTransition(MissionState nextState, float seconds);

    void PlayerStartMissionTriggerHandler(int missionIndex);
    void UserConfirmMission();
    void UserRejectMission();
    void UserDieHadler();
    void MissionCompleteHandler() { MissionComplete(); }
    void MissionComplete();
    void MissionDefeatHandler() { MissionDefeat(); }
    void MissionDefeat();
    engine::Routine RestartMissionTrigger();

    // Places the triggers (and marks) of the missions; run at Start, again after a list change.
    void SetupMissions();

    void Awake() override { RegisterInstance(); }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void HandleStateMachine();
    void LoadMissionLevel();
    void UnloadMissionLevel();
    engine::Routine Teleport(MissionPoint point);
    engine::Routine RewardSequence(std::shared_ptr<MissionConfigBase> mission);
    MissionState m_State = MissionState::Inactive;
    bool fighting_ = false;  // from the start-up until the fight is won or lost
    int sceneLoadedHandler_ = 0;
    engine::Scene sceneBeforeArena_;
};
