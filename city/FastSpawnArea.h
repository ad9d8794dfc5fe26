#pragma once
#include "engine/core/Behaviour.h"

namespace engine {
class Collider;
}

// A trigger where robot cars come one after another: while the player stays inside any such area
// the traffic's robot-car cool-down is a second.
class FastSpawnArea : public engine::Behaviour {
public:
    bool DebugLog = false;

    // The player stayed in an area less than a second ago.
    static bool PlayerInArea();
    // The game time of the player's last stay in an area; 0 for never.
    static float LastTimeTriggerStay();

    void OnTriggerStay(engine::Collider& other) override;
};
