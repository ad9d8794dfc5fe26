#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "character/CharacterStat.h"
#include "character/StatsList.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneInstance.h"

class UpgradeList;
struct StatsMas;

// The player's upgrade table and stamina. A plain object in the player's data; the first one
// initialised becomes Instance and stays until it is destroyed.
class StatsManager
    : public engine::SceneInstance<StatsManager, engine::Registration::FirstWins, engine::WhenMissing::ReturnNull> {
public:
    StatsManager();
    // A copy is never the instance.
    StatsManager(const StatsManager& other);
    StatsManager& operator=(const StatsManager& other);
    ~StatsManager();

    int32_t TimeForFullStaminaRegeneration = 60;
    CharacterStat stamina;
    std::shared_ptr<UpgradeList> upgradeValues;
    // The worn items' bonuses by stat number, added on top of the upgrades.
    static inline std::map<int32_t, float> ItemBonuses;
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsItemBonuses = engine::ProcessState::OnReset([] { ItemBonuses.clear(); });

    // Stores the points spent on `name` in the profile store under its member name ("Stamina"),
    // then re-initialises Instance when there is one (which refills stamina).
    static void SaveStat(StatsList name, int32_t value);
    // The number stored for `name`, 0 when absent.
    static int32_t GetStat(StatsList name);
    // The stored number for the row's stat held to the row (0 .. MaxPoints()). A stored value is
    // outside input: it is never used as an index unchecked.
    static int32_t GetSpentPoints(const StatsMas& row);

    // Becomes Instance when none is set, reloads the spent points and refills stamina.
    void Init();
    void UpdateSpentPoints();
    // Stamina's maximum is the Stamina row's value and it refills in TimeForFullStaminaRegeneration
    // seconds whatever the maximum; `resetCurrent` also refills it.
    void UpdateStats(bool resetCurrent);
    // The row's actual value; 0 when the list has no row for the stat.
    float GetPlayerStat(StatsList stat) const;
};
