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
    // The longest number with its type name: {"$content":-9223372036854775808,"$type":"System.Int64"}.
    static constexpr size_t kBoxedNumberText = 64;

    template <class T>
    static std::string JSONSerialize(const T& value) {
        std::string text;
        // A number carries its type name, so even its text outgrows the string's own buffer.
        text.reserve(std::is_arithmetic_v<T> ? kBoxedNumberText : kTypicalText);
        AppendSerialized(text, value);
        return text;
    }

    // The same text in place of what `text` held, in its buffer.
    template <class T>
    static void JSONSerializeInto(std::string& text, const T& value) {
        text.clear();
        AppendSerialized(text, value);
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

private:
    template <class T>
    static void AppendSerialized(std::string& text, const T& value) {
        if constexpr (engine::kBareJson<T>) {
            engine::AppendJson(text, value, engine::TypeRegistry::Object());  // a built-in value shares no records
        } else {
            engine::SharedGraph::Scope graph;  // shared records are numbered across the whole value
            engine::AppendJson(text, value, engine::TypeRegistry::Object());
        }
    }
};
