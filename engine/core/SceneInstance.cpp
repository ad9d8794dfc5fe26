/*
 * Support code for the per-type instance slots: it words the error for an empty slot and lets a
 * failed scene search be skipped until the world or the findable stamp differs.
 */
#include "engine/core/SceneInstance.h"

#include "engine/core/World.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

NotInitialized::NotInitialized(std::string_view typeName)
    : std::runtime_error(std::string(typeName) + " is not initialized") {}

bool RememberedMiss::Holds() const {
    // Exists() is tested before Current(). A miss remembered without a world keeps a null pointer
    // and so never holds.
    return world_ && World::Exists() && world_ == &World::Current() && stamp_ == GameObject::FindableStamp();
}

void RememberedMiss::Remember() {
    world_ = World::Exists() ? &World::Current() : nullptr;
    stamp_ = GameObject::FindableStamp();
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? std::string(name.get()) : std::string(type.name());
    // Drop the namespaces (outside template arguments): messages name the class as code does.
    size_t start = 0;
    int depth = 0;
    // "engine::Pool<engine::Item>" sets start to 8 and yields "Pool<engine::Item>".
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        if (full[i] == '<') ++depth;
        else if (full[i] == '>') --depth;
        else if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace engine
