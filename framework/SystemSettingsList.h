#pragma once
#include <utility>

#include "engine/persist/Serial.h"

// The settings that survive a reset of the saved game; each member's name is its value name.
enum class SystemSettingsList { QualityLevel = 0, FarClipPlane = 1, SoundVolume = 2, MusicVolume = 3, PerformanceDetected = 4 };

template <>
struct engine::SerialEnum<SystemSettingsList> {
    static constexpr const char* Name = "SystemSettingsList";
    static constexpr std::pair<const char*, SystemSettingsList> Members[] = {
        {"QualityLevel", SystemSettingsList::QualityLevel},
        {"FarClipPlane", SystemSettingsList::FarClipPlane},
        {"SoundVolume", SystemSettingsList::SoundVolume},
        {"MusicVolume", SystemSettingsList::MusicVolume},
        {"PerformanceDetected", SystemSettingsList::PerformanceDetected},
    };
};
