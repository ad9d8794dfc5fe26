/*
 * Resolves named calls by walking from a class's table up through its parents, so a derived entry
 * hides a base entry of the same name. The converters fit the argument to the handler's parameter,
 * giving zero or an empty string when the types don't match.
 */
#include "engine/core/Messages.h"

namespace engine {

bool MessageTable::Dispatch(Component& target, std::string_view name, const MessageArg& arg) const {
    for (const MessageTable* t = this; t; t = t->parent_) {
        auto it = t->handlers_.find(name);
        if (it != t->handlers_.end()) {
            it->second(target, arg);
            return true;
        }
    }
    return false;
}

bool MessageTable::Has(std::string_view name) const {
    for (const MessageTable* t = this; t; t = t->parent_)
        if (t->handlers_.find(name) != t->handlers_.end()) return true;
    return false;
}

int MessageTable::AsInt(const MessageArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    return 0;
}

float MessageTable::AsFloat(const MessageArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    return 0.0f;
}

std::string MessageTable::AsString(const MessageArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
}

}  // namespace engine
