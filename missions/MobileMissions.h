#pragma once
#include <string>
#include <vector>

#include "common/Services.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Text.h"

namespace engine {
class Collider;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class MissionObjects;

// Short random jobs taken from the phone's mission screen: a fade, the player at the job's start,
// its objective for a few seconds, then its content. A job completes when every enemy it placed is
// dead or the player reaches one of its end triggers. Nothing of it is saved.
class MobileMissionHandler : public engine::Behaviour,
                             public engine::SceneInstance<MobileMissionHandler, engine::Registration::FirstWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr float kCompletePanelTime = 3.5f;
    static constexpr float kObjectiveTime = 4;

    std::vector<engine::Ref<MissionObjects>> missions;  // index = mission number
    std::vector<engine::Ref<engine::Transform>> teleportationPoits;  // entry i: the start of mission i
    engine::Ref<MissionObjects> currentMission;
    bool isMissionStarted = false;
    engine::Ref<engine::GameObject> FaderImage, taskDesImg, MissionCompletePanel;
    engine::Ref<engine::Text> taskDescription;
    int Totalgangsters = 0;
    int killedGangsters = 0;

    void StartMission();
    void CompleteMission();
    void MissionFailed();
    // An enemy died: counted only when the running job placed it.
    void EnemyKilled(engine::GameObject& enemy);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Arrive(int index);
    engine::Routine HideCompletePanelLater();
};

// The content of one job, placed 2 s after its object is switched on: pairs of template and point
// (the enemies of a gangster job), or one helicopter.
class MissionObjects : public engine::Behaviour {
public:
    static constexpr float kPlaceDelay = 2;

    std::vector<engine::Ref<engine::GameObject>> missionPrefabs;
    std::vector<engine::Ref<engine::Transform>> instantiatePoints;
    std::vector<engine::Ref<engine::GameObject>> InstantiatedObject;
    bool isHelli = false;
    engine::Ref<engine::GameObject> HelliPrefab, HelliObject;
    engine::Ref<engine::Transform> Hellipoint;
    bool isGangster = false;  // the placed copies go when the job is switched off
    std::string mission_Objective;

    void InstantiatePrefabs();
    // Whether `object` is (a part of) a copy this job placed.
    bool Placed(const engine::GameObject& object) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine PlaceLater();
    void Place();
};

// An end trigger inside a job's content: the player walking in completes the job.
class Test : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
