#pragma once
#include <string>
#include <type_traits>
#include <string_view>

#include "engine/persist/ObjectJson.h"
#include "engine/persist/Serial.h"

// The program's entry to the JSON writer and reader of object graphs. Values are written as
// values of the general object type, so the text records their run-time type.
class ZelvanSerializier {
public:
    // Most saved values fit in one allocation of this size.
    static constexpr size_t kTypicalText = 256;

    template <class T>
    static std::string JSONSerialize(const T& value) {
        engine::SharedGraph::Scope graph;  // shared records are numbered across the whole value
        std::string text;
        // A number's text fits the string's own buffer: reserving would allocate for nothing.
        if constexpr (!std::is_arithmetic_v<T>) text.reserve(kTypicalText);
        engine::AppendJson(text, value, engine::TypeRegistry::Object());
        return text;
    }

    // The value rebuilt as the type its text records; null when the text names no known type.
    // An empty or malformed text raises engine::JsonParseError.
    static engine::SerialValue JSONDeserialize(std::string_view text);

    // The same with T as the declared type. A value that cannot be rebuilt as T gives T's
    // default; an empty or malformed text raises engine::JsonParseError.
    template <class T>
    static T JSONDeserialize(std::string_view text) {
        engine::SerialValue value = engine::ObjectJson::Read(text, engine::Serial<T>::Desc());
        engine::SharedGraph::Scope graph;  // references resolve across the whole value
        try {
            if (value.IsNull()) return T{};
            return engine::FromValue<T>(value);
        } catch (const engine::SerialCastError&) {
            return T{};
        }
    }
};
