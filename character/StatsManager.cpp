/*
 * Turns stored upgrade points into the player's stat values and sets up stamina from them.
 * SaveStat writes a number to the profile and has the registered instance run Init, which reloads
 * the points into the table rows and then recomputes stamina. GetPlayerStat adds the worn items'
 * bonuses to the row's value.
 */
#include "character/StatsManager.h"

#include <string>

#include "character/StatsMas.h"
#include "engine/core/Log.h"
#include "framework/BaseProfile.h"
#include "character/UpgradeList.h"

StatsManager::StatsManager() : stamina("Stamina", 100) {}

// The base is left out, so registration is not copied. The upgrade table is shared, not cloned:
// points reloaded through one copy show in the other.
StatsManager::StatsManager(const StatsManager& other)
    : TimeForFullStaminaRegeneration(other.TimeForFullStaminaRegeneration),
      stamina(other.stamina),
      upgradeValues(other.upgradeValues) {}

StatsManager& StatsManager::operator=(const StatsManager& other) {
    TimeForFullStaminaRegeneration = other.TimeForFullStaminaRegeneration;
    stamina = other.stamina;
    upgradeValues = other.upgradeValues;
    return *this;
}

StatsManager::~StatsManager() {
    // The player's data goes with its scene; a registered pointer must not outlive it.
    UnregisterInstance();
}

void StatsManager::SaveStat(StatsList name, int32_t value) {
    BaseProfile::StoreValue<int32_t>(value, engine::EnumName(name));
    if (StatsManager* registered = Instance()) registered->Init();
}

int32_t StatsManager::GetStat(StatsList name) { return BaseProfile::ResolveValue<int32_t>(engine::EnumName(name), 0); }

int32_t StatsManager::GetSpentPoints(const StatsMas& row) {
    const int32_t stored = GetStat(row.stat);
    // With six values the range is 0..5, so a stored 9 gives 5 and a stored -2 gives 0. The
    // profile itself is not corrected.
    const int32_t points = row.ClampPoints(stored);
    if (points != stored)
        engine::Log::Error("StatsManager: the stored points of " + engine::EnumName(row.stat) + " (" + std::to_string(stored) +
                           ") are outside 0.." + std::to_string(row.MaxPoints()) + "; " + std::to_string(points) + " is used");
    return points;
}

void StatsManager::Init() {
    RegisterInstance();
    // Must come before UpdateStats, which reads the Stamina row through its SpentPoints.
    UpdateSpentPoints();
    UpdateStats(true);
}

void StatsManager::UpdateSpentPoints() {
    if (!upgradeValues) return;
    for (StatsMas& row : *upgradeValues) row.SpentPoints = GetSpentPoints(row);
}

void StatsManager::UpdateStats(bool resetCurrent) {
    const float v = GetPlayerStat(StatsList::Stamina);
    // A maximum of 120 with a time of 60 regenerates 2 per second.
    stamina.Setup(resetCurrent ? v : stamina.Current, v);
    // A zero time would make the rate infinite (or NaN at a zero maximum).
    stamina.RegenPerSecond = TimeForFullStaminaRegeneration > 0 ? v / static_cast<float>(TimeForFullStaminaRegeneration) : 0;
}

float StatsManager::GetPlayerStat(StatsList stat) const {
    auto bonus = ItemBonuses.find(static_cast<int32_t>(stat));
    const float extra = bonus == ItemBonuses.end() ? 0 : bonus->second;
    // Without a table or a matching row, the item bonus alone is the result.
    if (!upgradeValues) return extra;
    const StatsMas* row = upgradeValues->GetStatMas(stat);
    return (row ? row->ActualValue() : 0) + extra;
}
