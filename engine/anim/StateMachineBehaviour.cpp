/*
 * Stores the settings attached to state behaviours and creates behaviours by type name. Settings
 * are a small list searched linearly, and the typed getters all go through Find, returning the
 * caller's fallback when the key is missing or holds an unsuitable type. The registry is one
 * process-wide map from name to factory, filled by Register and read by Create.
 */
#include "engine/anim/StateMachineBehaviour.h"

#include <map>

namespace engine {

// A repeated key overwrites the value in place, so keys stay unique and Find has one match at
// most.
void StateBehaviourSettings::Set(std::string key, MessageArg value) {
    for (auto& [k, v] : values_)
        if (k == key) {
            v = std::move(value);
            return;
        }
    values_.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into values_, so a later Set may invalidate it.
const MessageArg* StateBehaviourSettings::Find(std::string_view key) const {
    for (auto& [k, v] : values_)
        if (k == key) return &v;
    return nullptr;
}

bool StateBehaviourSettings::Has(std::string_view key) const { return Find(key) != nullptr; }

// Int and float values are interchangeable here and in Int, so a setting written as 2 can be read
// as 2.0.
float StateBehaviourSettings::Float(std::string_view key, float fallback) const {
    const MessageArg* v = Find(key);
    return v && (std::holds_alternative<float>(*v) || std::holds_alternative<int>(*v)) ? MessageTable::AsFloat(*v) : fallback;
}

int StateBehaviourSettings::Int(std::string_view key, int fallback) const {
    const MessageArg* v = Find(key);
    return v && (std::holds_alternative<float>(*v) || std::holds_alternative<int>(*v)) ? MessageTable::AsInt(*v) : fallback;
}

// Accepts only a stored int, nonzero meaning true; a float 1.0 gives the fallback.
bool StateBehaviourSettings::Bool(std::string_view key, bool fallback) const {
    const MessageArg* v = Find(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) != 0 : fallback;
}

std::string StateBehaviourSettings::String(std::string_view key, std::string fallback) const {
    const MessageArg* v = Find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : fallback;
}

namespace {

// A function-local static exists before its first use, even when another file registers during
// static initialisation. std::less<> allows lookup by string_view without building a string.
std::map<std::string, StateMachineBehaviours::Factory, std::less<>>& Registry() {
    static std::map<std::string, StateMachineBehaviours::Factory, std::less<>> registry;
    return registry;
}

}  // namespace

// Registering a name again replaces its factory.
void StateMachineBehaviours::Register(const std::string& typeName, Factory factory) {
    Registry()[typeName] = std::move(factory);
}

bool StateMachineBehaviours::IsRegistered(std::string_view typeName) {
    return Registry().find(typeName) != Registry().end();
}

// An empty factory is treated like an unknown name, since calling it would throw.
std::unique_ptr<StateMachineBehaviour> StateMachineBehaviours::Create(std::string_view typeName) {
    auto it = Registry().find(typeName);
    return it == Registry().end() || !it->second ? nullptr : it->second();
}

// The map keeps its keys sorted, so the names come out in alphabetical order.
std::vector<std::string> StateMachineBehaviours::Names() {
    std::vector<std::string> names;
    for (auto& [name, factory] : Registry()) names.push_back(name);
    return names;
}

}  // namespace engine
