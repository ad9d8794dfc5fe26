#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "missions/IEvent.h"

// The quest and achievement hub of a game scene. So far only the singleton and its event sink;
// quests, achievements and their saving are built on top of this.
class GameEventManager : public engine::Behaviour,
                         public engine::SceneInstance<GameEventManager, engine::Registration::FirstWins,
                                                      engine::WhenMissing::Throw> {
public:
    // The sink every game event goes through; it forwards each event to the current task of the
    // active quests and to the unfinished achievements (none exist yet).
    class GameEvent : public IEvent {
    public:
        void GetLevelEvent(int level) override;
        void NpcKilledEvent(engine::Vector3 position, Faction faction, HitEntity* victim, HitEntity* killer) override;
    };

    std::shared_ptr<IEvent> Event = std::make_shared<GameEvent>();

    // Show or hide the quest objects of the scene (the game mode decides); no quests exist yet,
    // so this only keeps the state.
    void DelayedQuestEnable() { questsShown = true; }
    void DelayedQuestDisable() { questsShown = false; }
    bool QuestsShown() const { return questsShown; }

    void Awake() override;
    void OnDestroy() override;

private:
    bool questsShown = true;
};
