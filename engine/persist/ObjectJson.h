#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/persist/SerialValue.h"
#include "engine/persist/TypeRegistry.h"

namespace engine {

// The JSON object-graph writer and reader.
//
// Stored forms: a value whose type differs from the declared type carries its type. A number,
// text, bool, date-time or list then becomes {"$content":<value>,"$type":"<full name>"}; a record
// or map gets one more member "$type" after its own. Null is null. Floating values are the
// shortest text that reads back the same, with ".0" on whole numbers; date-times are ISO 8601
// with seven fractional digits; enumeration values are member names.
//
// Reading builds only types that TypeRegistry knows. A part whose type is unknown or does not
// fit where it stands is dropped with a logged warning (a record field keeps its default, a map
// entry or list element is left out); a root that cannot be rebuilt reads as null.
class ObjectJson {
public:
    // Compact text, no white space. Text is written as UTF-8; invalid bytes become U+FFFD so the
    // result always reads back. Map keys reserved for the type data ("$type", "$content", "$id",
    // "$ref") are left out with a logged error.
    static std::string Write(const SerialValue& value, const TypeDesc& declared = TypeRegistry::Object());
    // Raises JsonParseError for an empty or malformed text, or one nested deeper than MaxDepth.
    // The same text appended to `out`.
    static void Append(std::string& out, const SerialValue& value, const TypeDesc& declared = TypeRegistry::Object());
    // The text of Write(Box(record)) appended straight from the record's fields, without
    // building the value first. `type` is the record's registered type.
    static void AppendRecord(std::string& out, const void* record, const TypeDesc& type, const TypeDesc& declared);
    // A value of a built-in type standing where its own type is declared.
    static void AppendBare(std::string& out, bool value);
    static void AppendBare(std::string& out, int32_t value);
    static void AppendBare(std::string& out, int64_t value);
    static void AppendBare(std::string& out, float value);
    static void AppendBare(std::string& out, double value);
    static void AppendBare(std::string& out, std::string_view value);
    // The same value where the general object type is declared: its content and type name.
    static void AppendBoxed(std::string& out, bool value);
    static void AppendBoxed(std::string& out, int32_t value);
    static void AppendBoxed(std::string& out, int64_t value);
    static void AppendBoxed(std::string& out, float value);
    static void AppendBoxed(std::string& out, double value);
    static void AppendBoxed(std::string& out, std::string_view value);

    static SerialValue Read(std::string_view text, const TypeDesc& declared = TypeRegistry::Object());

    static constexpr int MaxDepth = 128;
};

}  // namespace engine
