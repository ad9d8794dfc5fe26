/*
 * Builds typed values and hands their contents back under strict checks. A factory pairs a type
 * descriptor with the matching alternative of one variant, and the getters test that pairing
 * before they touch the data, throwing SerialCastError on a mismatch instead of converting.
 * Records and maps start empty and are filled through GetMembers or Set, lists through GetElements
 * or Add. Descriptors are held by pointer, so they must outlive the values, and comparing types
 * means comparing addresses.
 */
#include "engine/persist/SerialValue.h"

#include "engine/persist/SerialError.h"
#include "engine/persist/TypeRegistry.h"

namespace engine {
namespace {

// Null is tested first because a value without a type has no descriptor to take a name from.
[[noreturn]] void WrongKind(const SerialValue& v, const char* wanted) {
    std::string actual = v.IsNull() ? "null" : v.Type()->name;
    throw SerialCastError("cannot read a value of type " + actual + " as " + wanted);
}

}  // namespace

SerialValue SerialValue::Bool(bool value) {
    SerialValue v;
    v.type_ = &TypeRegistry::Bool();
    v.data_ = value;
    return v;
}

SerialValue SerialValue::Int32(int32_t value) {
    SerialValue v;
    v.type_ = &TypeRegistry::Int32();
    v.data_ = value;
    return v;
}

SerialValue SerialValue::Int64(int64_t value) {
    SerialValue v;
    v.type_ = &TypeRegistry::Int64();
    v.data_ = value;
    return v;
}

SerialValue SerialValue::Single(float value) {
    SerialValue v;
    v.type_ = &TypeRegistry::Single();
    v.data_ = value;
    return v;
}

SerialValue SerialValue::Double(double value) {
    SerialValue v;
    v.type_ = &TypeRegistry::Double();
    v.data_ = value;
    return v;
}

SerialValue SerialValue::String(std::string value) {
    SerialValue v;
    v.type_ = &TypeRegistry::String();
    v.data_ = std::move(value);
    return v;
}

SerialValue SerialValue::Date(DateTime value) {
    SerialValue v;
    v.type_ = &TypeRegistry::DateTime();
    v.data_ = value;
    return v;
}

// Shares the int64_t alternative with Int64, so only the descriptor's kind tells an enumeration
// value from a plain number.
SerialValue SerialValue::Enum(const TypeDesc& type, int64_t value) {
    if (type.kind != SerialKind::Enum) throw SerialCastError(type.name + " is not an enumeration");
    SerialValue v;
    v.type_ = &type;
    v.data_ = value;
    return v;
}

SerialValue SerialValue::Object(const TypeDesc& type) {
    if (type.kind != SerialKind::Record && type.kind != SerialKind::Map)
        throw SerialCastError(type.name + " is not a record or map");
    SerialValue v;
    v.type_ = &type;
    // The empty container has to be stored here: GetMembers looks at the alternative held and
    // would throw without it.
    v.data_ = Members{};
    return v;
}

SerialValue SerialValue::List(const TypeDesc& type) {
    if (type.kind != SerialKind::List) throw SerialCastError(type.name + " is not a list");
    SerialValue v;
    v.type_ = &type;
    v.data_ = Elements{};
    return v;
}

// Keeps the record type but no members, so GetMembers on a reference yields an empty list rather
// than an error.
SerialValue SerialValue::Reference(const TypeDesc& type, std::string id) {
    if (type.kind != SerialKind::Record) throw SerialCastError(type.name + " is not a record");
    if (id.empty()) throw SerialCastError("a reference needs an id");
    SerialValue v = Object(type);
    v.referenceId_ = std::move(id);
    return v;
}

// A value without a type reports Object, which no scalar getter accepts, so reading null as a
// number throws.
SerialKind SerialValue::Kind() const { return type_ ? type_->kind : SerialKind::Object; }

// False for a value without a type, which sends FromValue to its null handling: a null string
// field becomes "", while a null int32_t reaches GetInt32 and throws.
bool SerialValue::IsConvertible() const { return type_ && type_->IsConvertible(); }

bool SerialValue::GetBool() const {
    if (Kind() != SerialKind::Bool || IsNull()) WrongKind(*this, "System.Boolean");
    return std::get<bool>(data_);
}

int32_t SerialValue::GetInt32() const {
    if (Kind() != SerialKind::Int32) WrongKind(*this, "System.Int32");
    return std::get<int32_t>(data_);
}

// No widening: Int32(5) read here throws. Numeric conversion goes through To<T> instead.
int64_t SerialValue::GetInt64() const {
    if (Kind() != SerialKind::Int64) WrongKind(*this, "System.Int64");
    return std::get<int64_t>(data_);
}

float SerialValue::GetSingle() const {
    if (Kind() != SerialKind::Single) WrongKind(*this, "System.Single");
    return std::get<float>(data_);
}

double SerialValue::GetDouble() const {
    if (Kind() != SerialKind::Double) WrongKind(*this, "System.Double");
    return std::get<double>(data_);
}

const std::string& SerialValue::GetString() const {
    if (Kind() != SerialKind::String) WrongKind(*this, "System.String");
    return std::get<std::string>(data_);
}

const DateTime& SerialValue::GetDate() const {
    if (Kind() != SerialKind::DateTime) WrongKind(*this, "System.DateTime");
    return std::get<DateTime>(data_);
}

int64_t SerialValue::GetEnum() const {
    if (Kind() != SerialKind::Enum) WrongKind(*this, "an enumeration");
    return std::get<int64_t>(data_);
}

const SerialValue::Members& SerialValue::GetMembers() const {
    if (!std::holds_alternative<Members>(data_)) WrongKind(*this, "a record or map");
    return std::get<Members>(data_);
}

SerialValue::Members& SerialValue::GetMembers() {
    if (!std::holds_alternative<Members>(data_)) WrongKind(*this, "a record or map");
    return std::get<Members>(data_);
}

// Linear search returning the first match. The pointer refers into this value's own members, so
// appending with Set can invalidate it.
const SerialValue* SerialValue::Find(std::string_view name) const {
    for (auto& [key, value] : GetMembers())
        if (key == name) return &value;
    return nullptr;
}

void SerialValue::Set(std::string name, SerialValue value) {
    Members& members = GetMembers();
    for (auto& [key, existing] : members) {
        if (key == name) {
            // Replacing in place keeps the member's position, which record reading passes to
            // FindField along with the name. With duplicate names only the first is replaced.
            existing = std::move(value);
            return;
        }
    }
    members.emplace_back(std::move(name), std::move(value));
}

const SerialValue::Elements& SerialValue::GetElements() const {
    if (!std::holds_alternative<Elements>(data_)) WrongKind(*this, "a list");
    return std::get<Elements>(data_);
}

SerialValue::Elements& SerialValue::GetElements() {
    if (!std::holds_alternative<Elements>(data_)) WrongKind(*this, "a list");
    return std::get<Elements>(data_);
}

void SerialValue::Add(SerialValue value) { GetElements().push_back(std::move(value)); }

bool SerialValue::operator==(const SerialValue& other) const {
    if (type_ != other.type_ || graphId_ != other.graphId_ || referenceId_ != other.referenceId_) return false;
    // NaN compares unequal to itself; a value still equals its own copy.
    if (auto* f = std::get_if<float>(&data_)) {
        // Relies on equal descriptors implying the same alternative; std::get would throw
        // otherwise.
        float g = std::get<float>(other.data_);
        return *f == g || (*f != *f && g != g);
    }
    if (auto* d = std::get_if<double>(&data_)) {
        double e = std::get<double>(other.data_);
        return *d == e || (*d != *d && e != e);
    }
    // Members and elements compare in order, so {a, b} differs from {b, a}. Nested values come
    // back through this operator, which extends the NaN rule to any depth.
    return data_ == other.data_;
}

}  // namespace engine
