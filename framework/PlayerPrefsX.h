#pragma once
#include <string_view>

// Bools in the plain preference store, as the int 1 (true) or 0 (false).
class PlayerPrefsX {
public:
    // Does not save the store.
    static void SetBool(std::string_view name, bool value);
    // True only for a stored 1; an absent key reads as false.
    static bool GetBool(std::string_view name);
    // The default when the key is absent, else true only for a stored 1.
    static bool GetBool(std::string_view name, bool defaultValue);
};
