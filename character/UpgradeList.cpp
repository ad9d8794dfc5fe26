/*
 * Looks up upgrade rows by stat with a linear search and cleans their numbers when the list wakes.
 * The lookups return pointers into m_Details, so a caller must not keep one across a change to
 * that vector.
 */
#include "character/UpgradeList.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

StatsMas* UpgradeList::GetStatMas(StatsList typeStat) {
    for (StatsMas& row : m_Details)
        if (row.stat == typeStat) return &row;
    return nullptr;
}

const StatsMas* UpgradeList::GetStatMas(StatsList typeStat) const {
    for (const StatsMas& row : m_Details)
        if (row.stat == typeStat) return &row;
    return nullptr;
}

void UpgradeList::ResetBonusValues() {
    for (StatsMas& row : m_Details) row.bonusvalue = 0;
}

void UpgradeList::Awake() {
    int replaced = 0;
    for (StatsMas& row : m_Details) {
        // Both NaN and infinities are caught; two bad values and a bad bonus in one row count as
        // 3.
        for (float& v : row.values)
            if (!std::isfinite(v)) v = 0, ++replaced;
        if (!std::isfinite(row.bonusvalue)) row.bonusvalue = 0, ++replaced;
    }
    if (replaced > 0)
        engine::Log::Error(std::string(AssetName) + ": " + std::to_string(replaced) + " values that are not finite numbers read as 0");
}
