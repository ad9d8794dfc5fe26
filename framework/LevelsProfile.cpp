/*
 * Keeps each level as two separate profile values. Reading and writing both build their keys with
 * GetLevelId, so a change to its format would leave stored progress unfound.
 */
#include "framework/LevelsProfile.h"

#include "framework/BaseProfile.h"

LevelInfo LevelsProfile::GetLevelInfo(int level) {
    LevelInfo info;
    info._isAvailable = BaseProfile::ResolveValue<bool>(GetLevelId(level, LevelInfo_isAvaiable), false);
    info._starsCount = BaseProfile::ResolveValue<int32_t>(GetLevelId(level, LevelInfo_StarsCount), 0);
    return info;
}

void LevelsProfile::SetLevelInfo(int level, const LevelInfo& info) {
    BaseProfile::StoreValue<bool>(info._isAvailable, GetLevelId(level, LevelInfo_isAvaiable));
    BaseProfile::StoreValue<int32_t>(info._starsCount, GetLevelId(level, LevelInfo_StarsCount));
}

std::string LevelsProfile::GetLevelId(int level, std::string_view suffix) {
    // Level 3 with the star suffix gives "LevelInfo_3_LevelInfo.StarsCount".
    return "LevelInfo_" + std::to_string(level) + "_" + std::string(suffix);
}
