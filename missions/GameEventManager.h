#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "missions/IEvent.h"

// The quest and achievement hub of a game scene. So far only the singleton and its event sink;
// quests, achievements and their saving are built on top of this.
class GameEventManager : public engine::Behaviour {
public:
    // The sink every game event goes through; it forwards each event to the current task of the
    // active quests and to the unfinished achievements (none exist yet).
    class GameEvent : public IEvent {
    public:
        void GetLevelEvent(int level) override;
        void NpcKilledEvent(engine::Vector3 position, Faction faction, HitEntity* victim, HitEntity* killer) override;
    };

    // Raises std::runtime_error "GameEventManager is not initialized" when none is registered.
    static GameEventManager& Instance();
    static bool IsInitialized();

    std::shared_ptr<IEvent> Event = std::make_shared<GameEvent>();

    // The first manager registers; a later one leaves the registered one in place.
    void Awake() override;
    void OnDestroy() override;
};
