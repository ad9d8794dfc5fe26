#pragma once
#include <cstdint>

// What the level select shows of one level.
struct LevelInfo {
    int32_t _starsCount = 0;
    bool _isAvailable = false;
};
