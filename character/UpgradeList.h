#pragma once
#include "character/StatsMas.h"
#include "framework/BaseListScriptable.h"

// The upgrade rows of the player's stats.
class UpgradeList : public BaseListScriptable<StatsMas> {
public:
    static constexpr const char* AssetName = "UpgradeList";

    // The first row of the stat, or none.
    StatsMas* GetStatMas(StatsList typeStat);
    const StatsMas* GetStatMas(StatsList typeStat) const;
    // Every row's item bonus back to 0.
    void ResetBonusValues();
    // A value that is not a finite number would become a stat (and a health bar) of NaN: each is
    // read as 0, with one error for the list.
    void Awake() override;
};
