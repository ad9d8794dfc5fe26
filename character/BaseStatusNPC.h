#pragma once
#include <cstdint>

#include "character/HitEntity.h"

// An NPC's combat temperament.
enum class ActionType : int32_t {
    Coward = 0,
    Neutral = 1,
    Agressive = 2,
};

// The damage status of an NPC. So far what the entity registry reads and calls: the
// temperament and the alarm; the NPC reactions are built on top of this.
class BaseStatusNPC : public HitEntity {
public:
    // The temperament of the NPC this status belongs to.
    ActionType SmartActionType = ActionType::Neutral;

    // A disturbance near the NPC; the NPC decides how to react (nothing yet).
    virtual void OnStatusAlarm(HitEntity* disturber);
};
