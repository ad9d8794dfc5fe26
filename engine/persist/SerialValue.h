#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/persist/DateTime.h"

namespace engine {

struct TypeDesc;

// What a registered type is made of, as the object-graph serializer sees it.
enum class SerialKind : uint8_t { Object, Bool, Int32, Int64, Single, Double, String, DateTime, Enum, Record, Map, List };

// A value of the general object type: null, or a value of a registered type with that type
// attached, so it can be written with its type name and read back as the same type.
class SerialValue {
public:
    using Members = std::vector<std::pair<std::string, SerialValue>>;
    using Elements = std::vector<SerialValue>;

    SerialValue() = default;  // null

    static SerialValue Bool(bool value);
    static SerialValue Int32(int32_t value);
    static SerialValue Int64(int64_t value);
    static SerialValue Single(float value);
    static SerialValue Double(double value);
    static SerialValue String(std::string value);
    static SerialValue Date(DateTime value);
    static SerialValue Enum(const TypeDesc& type, int64_t value);
    // An empty record or map of the given type (members are added with Set).
    static SerialValue Object(const TypeDesc& type);
    static SerialValue List(const TypeDesc& type);
    // A reference to a shared record written in full elsewhere in the same graph ("$ref").
    static SerialValue Reference(const TypeDesc& type, std::string id);

    // Null has no type.
    const TypeDesc* Type() const { return type_; }
    bool IsNull() const { return type_ == nullptr; }
    SerialKind Kind() const;
    // Numbers, bool, text, date-times and enumeration values: what the standard conversions take.
    bool IsConvertible() const;

    // Exact readers: each raises SerialCastError when the value is of another kind.
    bool GetBool() const;
    int32_t GetInt32() const;
    int64_t GetInt64() const;
    float GetSingle() const;
    double GetDouble() const;
    const std::string& GetString() const;
    const DateTime& GetDate() const;
    int64_t GetEnum() const;

    // Records and maps: members in order.
    const Members& GetMembers() const;
    Members& GetMembers();
    const SerialValue* Find(std::string_view name) const;
    // Replaces a member of that name, or appends it.
    void Set(std::string name, SerialValue value);

    // Lists.
    const Elements& GetElements() const;
    Elements& GetElements();
    void Add(SerialValue value);

    // Shared records of a graph: the full occurrence carries its id ("$id"), every other
    // occurrence is a reference to that id. Both are empty for plain values.
    const std::string& GraphId() const { return graphId_; }
    void SetGraphId(std::string id) { graphId_ = std::move(id); }
    bool IsReference() const { return !referenceId_.empty(); }
    const std::string& ReferenceId() const { return referenceId_; }

    bool operator==(const SerialValue& other) const;

private:
    const TypeDesc* type_ = nullptr;
    // Enumerations keep their value in the int64 slot.
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, DateTime, Members, Elements> data_;
    std::string graphId_;
    std::string referenceId_;
};

}  // namespace engine
