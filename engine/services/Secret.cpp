/*
 * Builds a Secret from the environment, with a fallback.
 */
#include "engine/services/Secret.h"

#include <cstdlib>

namespace engine::services {

Secret SecretSetting(const char* name, std::string_view builtIn) {
    const char* value = std::getenv(name);
    // An unset variable gives null, so the pointer is tested before its first character.
    return Secret(value && *value ? std::string(value) : std::string(builtIn));
}

}  // namespace engine::services
