/*
 * Implements the typed camera parameters and their conversion to and from serialized lists. In
 * such a list, element 0 holds the kind's name and the values start at element 1, in the same
 * order for writing and reading. The Read helpers check one element each; a Deserialize gathers
 * everything into locals and assigns only once all reads have succeeded. Numeric kinds blend
 * between two records, while switches, strings and selections jump to the target. ParamTable owns
 * the records through an ordered map and copies them polymorphically.
 */
#include "camera/ConfigParams.h"

#include <cmath>
#include <limits>

#include "camera/Interpolation.h"
#include "engine/persist/TypeRegistry.h"

namespace camera {
namespace {
using engine::SerialKind;
using engine::SerialValue;

// Indexed by the numeric value of ConfigValue, so the order must match the enum. ToString and
// ParseConfigValue both rely on it, and the names end up in serialized lists.
constexpr const char* kNames[] = {"Bool", "Range", "Vector3", "Vector2", "String", "Selection"};

// Starts a list with the kind's name. The Deserialize methods never look at element 0, so the
// caller has to pick the record of the right kind first.
SerialValue NewList(ConfigValue kind) {
    SerialValue list = SerialValue::List(engine::TypeRegistry::ObjectList());
    list.Add(SerialValue::String(ToString(kind)));
    return list;
}

// The elements of a list value, or null when the value is not a list.
const SerialValue::Elements* Elements(const SerialValue& v) {
    if (v.IsNull() || v.Kind() != SerialKind::List) return nullptr;
    return &v.GetElements();
}

// Any numeric element, integer or floating.
bool ReadFloat(const SerialValue& v, float& out) {
    if (v.IsNull()) return false;
    double d;
    switch (v.Kind()) {
        case SerialKind::Int32: d = v.GetInt32(); break;
        case SerialKind::Int64: d = static_cast<double>(v.GetInt64()); break;
        case SerialKind::Single: d = v.GetSingle(); break;
        case SerialKind::Double: d = v.GetDouble(); break;
        default: return false;
    }
    // Narrowing rounds to the nearest float: the integer 16777217 reads back as 16777216.
    out = static_cast<float>(d);
    return true;
}

// Accepts floating values only when they are whole: 3.0 gives 3, while 2.5 is refused rather than
// rounded.
bool ReadInt(const SerialValue& v, int32_t& out) {
    if (v.IsNull()) return false;
    double d;
    switch (v.Kind()) {
        case SerialKind::Int32: out = v.GetInt32(); return true;
        // Going through double loses precision only above 2^53, and values that large fail the
        // range test below anyway.
        case SerialKind::Int64: d = static_cast<double>(v.GetInt64()); break;
        case SerialKind::Single: d = v.GetSingle(); break;
        case SerialKind::Double: d = v.GetDouble(); break;
        default: return false;
    }
    // The negated comparison also refuses NaN, which is not equal to itself. Infinity equals its
    // own floor but fails the range test. Both tests must precede the cast, which is undefined for
    // a value that int32_t cannot hold.
    if (!(d == std::floor(d)) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(d);
    return true;
}

// Takes real booleans only; a numeric 0 or 1 is refused.
bool ReadBool(const SerialValue& v, bool& out) {
    if (v.IsNull() || v.Kind() != SerialKind::Bool) return false;
    out = v.GetBool();
    return true;
}

bool ReadText(const SerialValue& v, std::string& out) {
    if (v.IsNull()) {  // a null text is an empty one
        out.clear();
        return true;
    }
    if (v.Kind() != SerialKind::String) return false;
    out = v.GetString();
    return true;
}

// The list's elements when it holds at least `count` of them.
const SerialValue::Elements* Sized(const SerialValue& list, size_t count) {
    const auto* e = Elements(list);
    // The count includes the name at element 0. Longer lists pass, and the fixed-size kinds ignore
    // the surplus.
    return e && e->size() >= count ? e : nullptr;
}

// Null when the record is of another kind. This is how Set and Interpolate come to ignore
// mismatched records instead of failing.
template <class P>
const P* Same(const Param& p) {
    return dynamic_cast<const P*>(&p);
}
}  // namespace

const char* ToString(ConfigValue kind) {
    // The cast turns a negative kind into a huge index, so a single comparison covers both ends of
    // the range.
    auto i = static_cast<size_t>(kind);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

std::optional<ConfigValue> ParseConfigValue(std::string_view name) {
    // The position found is the enum value: "Vector2" matches at 3 and so gives
    // ConfigValue::Vector2. "Unknown" is not in the array, so it does not parse back.
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (name == kNames[i]) return static_cast<ConfigValue>(i);
    return std::nullopt;
}

std::unique_ptr<Param> Param::Make(ConfigValue kind) {
    switch (kind) {
        case ConfigValue::Bool: return std::make_unique<BoolParam>();
        case ConfigValue::Range: return std::make_unique<RangeParam>();
        case ConfigValue::Vector3: return std::make_unique<Vector3Param>();
        case ConfigValue::Vector2: return std::make_unique<Vector2Param>();
        case ConfigValue::String: return std::make_unique<StringParam>();
        case ConfigValue::Selection: return std::make_unique<SelectionParam>();
    }
    // Reached when the number behind the enum matches no kind, for example after a cast from a raw
    // integer. Callers must be ready for null.
    return nullptr;
}

// ---- Bool

SerialValue BoolParam::Serialize() const {
    SerialValue list = NewList(Type());
    list.Add(SerialValue::Bool(value));
    return list;
}

bool BoolParam::Deserialize(const SerialValue& list) {
    const auto* e = Sized(list, 2);
    // Read into a local so that a failure leaves the record as it was.
    bool v;
    if (!e || !ReadBool((*e)[1], v)) return false;
    value = v;
    return true;
}

// A switch has no halfway state, so p0 and t are ignored and the target applies even at t = 0.
void BoolParam::Interpolate(const Param&, const Param& p1, float) { Set(p1); }

void BoolParam::Set(const Param& p) {
    if (auto* o = Same<BoolParam>(p)) value = o->value;
}

std::unique_ptr<Param> BoolParam::Clone() const { return std::make_unique<BoolParam>(value); }

// ---- Range

SerialValue RangeParam::Serialize() const {
    SerialValue list = NewList(Type());
    list.Add(SerialValue::Single(value));
    list.Add(SerialValue::Single(min));
    list.Add(SerialValue::Single(max));
    return list;
}

bool RangeParam::Deserialize(const SerialValue& list) {
    // Four elements: the name, value, min and max.
    const auto* e = Sized(list, 4);
    float v, lo, hi;
    if (!e || !ReadFloat((*e)[1], v) || !ReadFloat((*e)[2], lo) || !ReadFloat((*e)[3], hi)) return false;
    value = v;
    min = lo;
    max = hi;
    return true;
}

// The limits are blended along with the value. Each field depends only on the same field of p0 and
// p1, so this record may itself be one of them. If either has another kind, nothing changes.
void RangeParam::Interpolate(const Param& p0, const Param& p1, float t) {
    auto* a = Same<RangeParam>(p0);
    auto* b = Same<RangeParam>(p1);
    if (!a || !b) return;
    value = Interpolation::LerpS2(a->value, b->value, t);
    min = Interpolation::LerpS2(a->min, b->min, t);
    max = Interpolation::LerpS2(a->max, b->max, t);
}

void RangeParam::Set(const Param& p) {
    if (auto* o = Same<RangeParam>(p)) {
        value = o->value;
        min = o->min;
        max = o->max;
    }
}

std::unique_ptr<Param> RangeParam::Clone() const { return std::make_unique<RangeParam>(value, min, max); }

// ---- Vector3

SerialValue Vector3Param::Serialize() const {
    SerialValue list = NewList(Type());
    list.Add(SerialValue::Single(value.x));
    list.Add(SerialValue::Single(value.y));
    list.Add(SerialValue::Single(value.z));
    return list;
}

bool Vector3Param::Deserialize(const SerialValue& list) {
    const auto* e = Sized(list, 4);
    engine::Vector3 v;
    // The components land in a temporary vector, so a bad z does not leave a new x and y behind.
    if (!e || !ReadFloat((*e)[1], v.x) || !ReadFloat((*e)[2], v.y) || !ReadFloat((*e)[3], v.z)) return false;
    value = v;
    return true;
}

void Vector3Param::Interpolate(const Param& p0, const Param& p1, float t) {
    auto* a = Same<Vector3Param>(p0);
    auto* b = Same<Vector3Param>(p1);
    if (a && b) value = Interpolation::LerpS2(a->value, b->value, t);
}

void Vector3Param::Set(const Param& p) {
    if (auto* o = Same<Vector3Param>(p)) value = o->value;
}

std::unique_ptr<Param> Vector3Param::Clone() const { return std::make_unique<Vector3Param>(value); }

// ---- Vector2

SerialValue Vector2Param::Serialize() const {
    SerialValue list = NewList(Type());
    list.Add(SerialValue::Single(value.x));
    list.Add(SerialValue::Single(value.y));
    return list;
}

bool Vector2Param::Deserialize(const SerialValue& list) {
    const auto* e = Sized(list, 3);
    engine::Vector2 v;
    if (!e || !ReadFloat((*e)[1], v.x) || !ReadFloat((*e)[2], v.y)) return false;
    value = v;
    return true;
}

void Vector2Param::Interpolate(const Param& p0, const Param& p1, float t) {
    auto* a = Same<Vector2Param>(p0);
    auto* b = Same<Vector2Param>(p1);
    if (a && b) value = Interpolation::LerpS2(a->value, b->value, t);
}

void Vector2Param::Set(const Param& p) {
    if (auto* o = Same<Vector2Param>(p)) value = o->value;
}

std::unique_ptr<Param> Vector2Param::Clone() const { return std::make_unique<Vector2Param>(value); }

// ---- String

SerialValue StringParam::Serialize() const {
    SerialValue list = NewList(Type());
    list.Add(SerialValue::String(value));
    return list;
}

// A null element is accepted and gives an empty string, as ReadText defines it.
bool StringParam::Deserialize(const SerialValue& list) {
    const auto* e = Sized(list, 2);
    std::string v;
    if (!e || !ReadText((*e)[1], v)) return false;
    value = std::move(v);
    return true;
}

void StringParam::Interpolate(const Param&, const Param& p1, float) { Set(p1); }

void StringParam::Set(const Param& p) {
    if (auto* o = Same<StringParam>(p)) value = o->value;
}

std::unique_ptr<Param> StringParam::Clone() const { return std::make_unique<StringParam>(value); }

// ---- Selection

SerialValue SelectionParam::Serialize() const {
    // The layout is name, index, then one element per option: "Selection", 1, "Near", "Far"
    // selects "Far".
    SerialValue list = NewList(Type());
    list.Add(SerialValue::Int32(index));
    for (const auto& option : value) list.Add(SerialValue::String(option));
    return list;
}

bool SelectionParam::Deserialize(const SerialValue& list) {
    // Only the name and index are required, so a list without options is valid.
    const auto* e = Sized(list, 2);
    int32_t i;
    if (!e || !ReadInt((*e)[1], i)) return false;
    std::vector<std::string> options;
    // One unreadable option rejects the whole list, leaving both the old index and the old options
    // in place.
    for (size_t k = 2; k < e->size(); ++k) {
        std::string text;
        if (!ReadText((*e)[k], text)) return false;
        options.push_back(std::move(text));
    }
    // The index is stored without comparing it to the number of options; Selected copes with one
    // that is out of range.
    index = i;
    value = std::move(options);
    return true;
}

// Takes over the index of p1 at once; this record's own options stay.
void SelectionParam::Interpolate(const Param&, const Param& p1, float) { Set(p1); }

void SelectionParam::Set(const Param& p) {
    if (auto* o = Same<SelectionParam>(p)) index = o->index;
}

std::unique_ptr<Param> SelectionParam::Clone() const {
    // Built through Set, so the clone has no options: Selected on it gives an empty text and Find
    // gives -1. Use Copy where the options are needed.
    auto copy = std::make_unique<SelectionParam>();
    copy->Set(*this);
    return copy;
}

int32_t SelectionParam::Find(std::string_view text) const {
    for (size_t i = 0; i < value.size(); ++i)
        if (value[i] == text) return static_cast<int32_t>(i);
    return -1;
}

std::string SelectionParam::Selected() const {
    // With two options, index 2 or -1 gives an empty text. The sign is tested before the cast to
    // an unsigned type.
    return index >= 0 && static_cast<size_t>(index) < value.size() ? value[static_cast<size_t>(index)] : std::string();
}

// ---- ParamTable

ParamTable::ParamTable(const ParamTable& other) {
    // Copy rather than Clone, or selections would lose their options. Putting the entries in order
    // into an empty map preserves the table order.
    for (const auto& [key, param] : other.entries_) entries_.Put(key, param->Copy());
}

ParamTable& ParamTable::operator=(const ParamTable& other) {
    if (this != &other) {
        // The full copy is made before anything is replaced, so an exception while copying leaves
        // this table intact. Afterwards the old records are destroyed, and pointers to them are no
        // longer valid.
        ParamTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Const covers the map, not the records: the caller may modify what it gets. The pointer survives
// additions of other keys, because records live on the heap, but not replacement or erasure of its
// own record.
Param* ParamTable::Find(std::string_view key) const {
    const auto* slot = entries_.Find(key);
    return slot ? slot->get() : nullptr;
}

// The record must not be null, since the stored pointer is dereferenced for the result. A record
// already under the key is destroyed.
Param& ParamTable::Put(std::string_view key, std::unique_ptr<Param> param) {
    return *entries_.Put(key, std::move(param));
}

}  // namespace camera
