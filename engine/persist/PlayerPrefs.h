#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/persist/PreferenceStore.h"

namespace engine {

// The one way the game reaches the preference store. The store opens on first use, from the file
// FileName in Application::PersistentDataPath(); tests put an in-memory store in its place.
class PlayerPrefs {
public:
    static constexpr const char* FileName = "prefs.sqlite";

    static PreferenceStore& Store();
    // Replaces the store (the previous one saves what it had pending and closes).
    static void Use(std::unique_ptr<PreferenceStore> store);
    static void UseInMemory();
    // Saves and closes; the next use opens the default file again.
    static void Close();
    static std::string DefaultPath();

    static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
    static float GetFloat(std::string_view key, float defaultValue = 0) { return Store().GetFloat(key, defaultValue); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static const std::string* FindString(std::string_view key) { return Store().FindString(key); }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    [[nodiscard]] static bool Save() { return Store().Save(); }
};

}  // namespace engine
