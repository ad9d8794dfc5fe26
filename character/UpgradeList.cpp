#include "character/UpgradeList.h"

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
