#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "common/IEvent.h"
#include "missions/Achievement.h"
#include "missions/IdentifyingTag.h"
#include "missions/MissionManager.h"
#include "missions/QuestTriggers.h"
#include "missions/Qwest.h"

// The quest hub of a game scene: the quest list read from the quest document, the available,
// active and follow-up quests, the marked quest, the running timed quest, and the event sink
// every game event goes through.
class GameEventManager : public engine::Behaviour,
                         public engine::SceneInstance<GameEventManager, engine::Registration::FirstWins,
                                                      engine::WhenMissing::Throw> {
public:
    // The sink: forwards each event to the current task of the active quests (only the timed
    // quest's while one runs), then to the unfinished achievements, each over a copy of its list
    // so handlers may change it. Levels, collections, shop visits and drowned vehicles go to
    // achievements only, bought items to quests only; quests hear every death as None.
    class GameEvent : public IEvent {
    public:
        void PlayerDeadEvent(DethType type) override;
        void NpcKilledEvent(engine::Vector3 position, Faction faction, HitEntity* victim, HitEntity* killer) override;
        void PickedQwestItemEvent(engine::Vector3 position, QwestPickupType type, BaseTask* task) override;
        void PointReachedEvent(engine::Vector3 position, BaseTask* task) override;
        void PointReachedByVehicleEvent(engine::Vector3 position, BaseTask* task, DrivableVehicle* vehicle) override;
        void GetIntoVehicleEvent(DrivableVehicle* vehicle) override;
        void GetOutVehicleEvent(DrivableVehicle* vehicle) override;
        void PickUpCollectionEvent(const std::string& collection) override;
        void GetLevelEvent(int level) override;
        void GetShopEvent() override;
        void VehicleDrawingEvent(DrivableVehicle* vehicle) override;
        void BuyItemEvent(GameItem* item) override;
    };

    std::shared_ptr<IEvent> Event = std::make_shared<GameEvent>();

    // The quest document (a JSON array of quests) and where it came from when it is a resource.
    std::string SerializedQwests;
    std::string SerializedQwestsPath;
    // Parent of the quests' start marks on the map, addressed by MMMarkId.
    engine::Ref<engine::Transform> MapMarksListTransform;
    // The map mark that follows the marked quest's current target.
    engine::Ref<Game::MiniMap2::MarkForMiniMap> MMMark;
    // Trigger templates; the manager's own are used when these are not set.
    engine::Ref<engine::GameObject> QwestStartPrefab, QwestPointPrefab, QwestVehiclePointPrefab;

    // The boss missions of the scene, when it has them: no spontaneous quest starts during a
    // fight, and the player's death is reported to the fight.
    engine::Ref<MissionManager> missionManager;

    std::shared_ptr<Qwest> MarkedQwest;
    std::shared_ptr<Qwest> CurrentTimeQwest;
    bool MassacreTaskActive = false;
    bool TaskSelectionAvailable() const { return !MassacreTaskActive; }
    bool TimeQwestActive() const { return CurrentTimeQwest != nullptr; }

    std::vector<std::shared_ptr<Qwest>> ActiveQwests;
    std::vector<std::shared_ptr<Qwest>> availableQwests;
    std::vector<std::shared_ptr<Qwest>> allQwests;
    std::vector<std::shared_ptr<Qwest>> nextQuests;
    engine::Ref<QwestStart> qwestStart;  // the start trigger taken last

    // The achievements: every one below the manager, and those not done yet (the only ones that
    // hear events). With AchievmentsReset their initial progress overwrites the stored one.
    bool AchievmentsReset = false;
    std::vector<engine::Ref<Achievement>> allAchievements;
    std::vector<engine::Ref<Achievement>> activeAchievements;
    // Gathers the achievements below the manager, initialises and loads them (also at creation).
    void InitAchievements();
    void SaveAchievements();
    void LoadAchievements();
    void PlaceQuestOnMap(const std::shared_ptr<Qwest>& qwest);
    void GenerateQwestStartPoint(const std::shared_ptr<Qwest>& qwest);
    void ToggleQwestMark(Qwest& qwest, bool on);
    void StartQwest(const std::shared_ptr<Qwest>& qwest);
    void StartQwest(Qwest* qwest);
    void QwestFailed(Qwest* qwest);
    void QwestResolved(Qwest* qwest);
    void RefreshQwestArrow();
    // Starts the spontaneous quest of the scene's branch at once, without a start trigger. True
    // when the attempt is used up (started, or spontaneous quests are off).
    bool StartSpontaiousQuestMethod();
    // A quest of a spontaneous branch: it only ever starts spontaneously, never from the map.
    bool IsSpontanious(const std::string& name) const;
    std::shared_ptr<Qwest> Find(const Qwest* qwest) const;
    std::shared_ptr<Qwest> FindByName(const std::string& name) const;
    // Takes a trigger from the pool (or copies the template without one).
    engine::GameObject* TakeTrigger(engine::GameObject* prefab, const engine::Vector3& position);
    void ReturnTrigger(engine::GameObject* trigger);

    // Reads the quest document (SerializedQwests, else the resource SerializedQwestsPath) into
    // allQwests and places every quest that is neither resolved, waiting for its parent, nor of a
    // spontaneous branch.
    void LoadQwests();
    // Reads a quest document; a broken one logs an error and gives no quest.
    static std::vector<std::shared_ptr<Qwest>> ReadQwests(const std::string& text);
    // Show or hide the scene objects tagged "Quest" (the game mode decides). The first call lists
    // every tagged object, inactive ones too; hiding switches off the active ones of that list and
    // showing brings back those it switched off. The state is kept for
    // the quest marks and triggers to read.
    void DelayedQuestEnable() { ShowQuestObjects(true); }
    void DelayedQuestDisable() { ShowQuestObjects(false); }
    bool QuestsShown() const { return questsShown; }

    void Awake() override;
    // A hostile mode hides the quests again 1.4 s into the scene, over anything shown meanwhile.
    static constexpr float kHostileQuestHideDelay = 1.4f;
    void Start() override;
    void OnApplicationPause(bool paused) override {
        if (paused) SaveAchievements();
    }
    void OnApplicationQuit() override { SaveAchievements(); }
    void OnDestroy() override;
    void Update() override { FollowMarkedTarget(); }

private:
    void FollowMarkedTarget();
    // The UI root's pause panel and exit to the menu save the achievements (the scene's hub only;
    // at Start when the UI is built after it).
    void SubscribeUi();
    bool uiSubscribed = false;
    void ByByPass(const std::function<void(Achievement&)>& action);
    bool qwestsLoaded = false;
    void EnsureTriggerTemplates();
    void ByPass(const std::function<void(BaseTask&)>& action);
    bool IsActive(const Qwest* qwest) const;
    bool questsShown = true;
    void ShowQuestObjects(bool shown);
    engine::Routine HideQuestsLater();
    std::vector<engine::Ref<IdentifyingTag>> allIDs;
    bool idsListed = false;
    std::vector<engine::Ref<engine::GameObject>> hiddenQuestObjects;
};
