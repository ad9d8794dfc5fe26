/*
 * Converts bools to and from integer preferences; a stored 2 reads as false.
 */
#include "framework/PlayerPrefsX.h"

#include "engine/persist/PlayerPrefs.h"

void PlayerPrefsX::SetBool(std::string_view name, bool value) { engine::PlayerPrefs::SetInt(name, value ? 1 : 0); }

bool PlayerPrefsX::GetBool(std::string_view name) { return engine::PlayerPrefs::GetInt(name, 0) == 1; }

bool PlayerPrefsX::GetBool(std::string_view name, bool defaultValue) {
    // Without this check, an absent key would read false even with a true default.
    if (!engine::PlayerPrefs::HasKey(name)) return defaultValue;
    return engine::PlayerPrefs::GetInt(name, 0) == 1;
}
