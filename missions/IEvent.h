#pragma once
#include "city/Faction.h"
#include "engine/math/Vector3.h"
#include "missions/SuicideAchievment.h"

class HitEntity;

// The game events that gameplay reports to the quest and achievement hub. So far the level-up
// and the killed entity; the other events are added with the hub.
class IEvent {
public:
    virtual ~IEvent() = default;
    // The player reached a new level.
    virtual void GetLevelEvent(int level) = 0;
    // An entity died: where it was, its faction, the victim and who dealt the last hit (null
    // when nobody or gone). The entities are valid during the call only.
    virtual void NpcKilledEvent(engine::Vector3 position, Faction faction, HitEntity* victim, HitEntity* killer) = 0;
    // The player died, of that kind of death (reported after the respawn).
    virtual void PlayerDeadEvent(SuicideAchievment::DethType /*type*/) {}
};
