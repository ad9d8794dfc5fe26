#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace engine {

class Component;

// The one argument a named call may carry (clip events, messages, delayed calls).
using MessageArg = std::variant<std::monostate, int, float, std::string, const void*>;

// The explicit table of operation names a component class answers to. Named calls (clip events,
// SendMessage, Invoke) go only through these tables: an unknown name is simply not answered.
class MessageTable {
public:
    using Handler = std::function<void(Component&, const MessageArg&)>;

    template <class T>
    struct Entry {
        Entry(const char* n, void (T::*fn)()) : name(n), handler([fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); }) {}
        Entry(const char* n, void (T::*fn)(int))
            : name(n), handler([fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(AsInt(a)); }) {}
        Entry(const char* n, void (T::*fn)(float))
            : name(n), handler([fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(AsFloat(a)); }) {}
        Entry(const char* n, void (T::*fn)(const std::string&))
            : name(n), handler([fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(AsString(a)); }) {}
        Entry(const char* n, void (T::*fn)(const MessageArg&))
            : name(n), handler([fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(a); }) {}
        std::string name;
        Handler handler;
    };

    MessageTable() = default;

    // Builds the table of class T; `parent` is the table of its base class, searched after this one.
    template <class T>
    static MessageTable Of(std::initializer_list<Entry<T>> entries, const MessageTable* parent = nullptr) {
        MessageTable table;
        table.parent_ = parent;
        for (auto& e : entries) table.handlers_.emplace(e.name, e.handler);
        return table;
    }

    // Runs the named operation on `target`; false when neither this table nor a parent has it.
    bool Dispatch(Component& target, std::string_view name, const MessageArg& arg) const;
    bool Has(std::string_view name) const;

    static int AsInt(const MessageArg& a);
    static float AsFloat(const MessageArg& a);
    static std::string AsString(const MessageArg& a);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Handler, Hash, std::equal_to<>> handlers_;
    const MessageTable* parent_ = nullptr;
};

}  // namespace engine
