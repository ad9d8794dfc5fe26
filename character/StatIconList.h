#pragma once
#include "character/StatIcon.h"
#include "framework/BaseListScriptable.h"

// How each stat is shown on the upgrade screen.
class StatIconList : public BaseListScriptable<StatIcon> {
public:
    static constexpr const char* AssetName = "StatIconList";

    // The first entry of the stat, else an empty record (no icon, no name, zeros).
    StatIcon GetDefinition(StatsList typeStat) const {
        for (const StatIcon& entry : m_Details)
            if (entry.statType == typeStat) return entry;
        return StatIcon{};
    }
};
