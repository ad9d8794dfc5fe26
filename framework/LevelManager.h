#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneInstance.h"

// Turns experience into levels: the requirement curve, the level-up loop, one upgrade point per
// level, the level report to the quest hub and the level-up listeners. Experience and level are
// counters of PlayerInfoManager, which must be loaded before this is created.
class LevelManager : public engine::Behaviour,
                     public engine::SceneInstance<LevelManager, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    // Set with the scene.
    int32_t ExpForFirstLevel = 1000;         // the requirement at level 0, the base of the curve
    float PercenOfExpForNextLevel = 0.1f;    // growth of the requirement per level
    // Derived: the experience needed to leave the current level.
    int32_t ExpForNextLevel = 0;
    engine::Event<> OnLevelUpAction;

    // Adds experience and performs every level-up it causes; only the first step gets the VIP
    // bonus. A requirement of 0 or less (bad scene values) is logged and ends the loop.
    void AddExperience(int32_t exp, bool useVIPmult);
    void LevelUp();
    // The curve applied `lvl` times to `exp`: x <- trunc(p * x + x) in single precision. A value
    // beyond the int32 range becomes the smallest int32.
    int32_t CalculateExpForLvl(int32_t lvl, int32_t exp) const;

    void Awake() override;
    void OnDestroy() override;
};
