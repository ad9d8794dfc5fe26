#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/persist/SerialValue.h"

namespace engine {

// One field of a record: its name in the text, its declared type, and how to read and write it
// on an instance.
struct SerialField {
    std::string name;
    const TypeDesc* type = nullptr;
    std::function<SerialValue(const void* record)> get;
    std::function<void(void* record, const SerialValue& value)> set;
    // Appends the field's value as JSON where its declared type stands, as writing get() would;
    // may be empty (get() is written then).
    std::function<void(const void* record, std::string& out)> write;
};

// A type the serializer knows by name. Only registered types are ever built from a text.
struct TypeDesc {
    std::string name;  // the full name written in "$type"
    SerialKind kind = SerialKind::Object;
    std::vector<std::pair<std::string, int64_t>> members;  // Enum: member names and values
    std::vector<SerialField> fields;                       // Record
    const TypeDesc* base = nullptr;                        // Record: the record it derives from
    std::function<void*(void*)> toBase;                    // Record with a base: this record as its base
    std::function<std::shared_ptr<void>()> create;         // Record: a new default instance
    const TypeDesc* element = nullptr;                     // Map values and List elements

    bool IsConvertible() const;
    // Whether a value of `actual` may stand where this type is declared: the general object type
    // takes anything, a record takes the records derived from it, everything else only itself.
    bool Accepts(const TypeDesc& actual) const;
    // `hint` is where the field is expected: members usually come in field order.
    const SerialField* FindField(std::string_view fieldName, size_t hint = 0) const;
    // A record of this type as the record `target` it is or derives from; null when unrelated.
    void* CastTo(void* record, const TypeDesc& target) const;
    const std::string* MemberName(int64_t value) const;
    std::optional<int64_t> MemberValue(std::string_view memberName) const;
};

class TypeRegistry {
public:
    static const TypeDesc& Object();  // "System.Object"
    static const TypeDesc& Bool();    // "System.Boolean"
    static const TypeDesc& Int32();
    static const TypeDesc& Int64();
    static const TypeDesc& Single();
    static const TypeDesc& Double();
    static const TypeDesc& String();
    static const TypeDesc& DateTime();
    // A JSON object without a type name, read as text keys to values of any type.
    static const TypeDesc& ObjectMap();
    static const TypeDesc& ObjectList();

    static const TypeDesc* Find(std::string_view name);
    // Adds a type; the reference stays valid for the process. A map or list whose name is known
    // with the same element type gives the known one; any other repeated name is a program error
    // (std::logic_error).
    static const TypeDesc& Add(TypeDesc desc);

    // A record that may refer to itself is described in place: Reserve gives it a stable home
    // before its fields are known, Publish then makes its name known (the same rule as Add).
    static TypeDesc& Reserve();
    static const TypeDesc& Publish(TypeDesc& reserved);

    // The record registered for a C++ type: how a shared record is written as its run-time type.
    static void Bind(std::type_index type, const TypeDesc& desc);
    static const TypeDesc* ForType(std::type_index type);

    static std::string MapName(const TypeDesc& element);
    static std::string ListName(const TypeDesc& element);
};

}  // namespace engine
