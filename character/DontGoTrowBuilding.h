#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

// On a building volume: a player that gets inside is put back on the ground nearby, on the first
// free ground found by rays cast down around where he entered.
class DontGoTrowBuilding : public engine::Behaviour {
public:
    static constexpr int MaxTries = 131;
    static constexpr int GroundLayer = 8;

    // Where the player would be put from `start`; false when no ground was found (he stays).
    static bool FindGround(const engine::Vector3& start, engine::Vector3& placed);

    void OnTriggerEnter(engine::Collider& other) override;
};
