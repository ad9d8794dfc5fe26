#pragma once
#include <string>
#include <string_view>

#include "framework/LevelInfo.h"

// The availability and star count of each level, through BaseProfile.
class LevelsProfile {
public:
    static constexpr const char* LevelInfo_isAvaiable = "LevelInfo.isAvaiable";
    static constexpr const char* LevelInfo_StarsCount = "LevelInfo.StarsCount";

    // Absent values read as not available with 0 stars, and are stored so.
    static LevelInfo GetLevelInfo(int level);
    // Availability first, then the star count.
    static void SetLevelInfo(int level, const LevelInfo& info);
    // "LevelInfo_" + level + "_" + suffix.
    static std::string GetLevelId(int level, std::string_view suffix);
};
