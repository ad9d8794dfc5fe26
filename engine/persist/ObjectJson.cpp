/*
 * Turns SerialValue trees, and records read directly through their field descriptions, into JSON
 * text and back, guided by type descriptions. Both directions carry a declared type down the tree:
 * the writer adds "$type" where the actual type differs from the declared one, and the reader uses
 * it to choose what to build. Reading first tries a shortcut for small boxed scalars, then parses
 * into a tape reused per thread and walks it recursively through ReadNode, ReadAs and ReadMembers.
 * A misfit inside a container costs that member or element and a warning, one at the root gives an
 * empty value, and malformed text throws to the caller.
 */
#include "engine/persist/ObjectJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/persist/Convert.h"
#include "engine/persist/JsonTape.h"
#include "engine/persist/SerialError.h"

namespace engine {
namespace {

// ---------------------------------------------------------------------------------------------
// Reading: a parsed tree rebuilt as values of registered types.

class RebuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keys with a meaning of their own inside a JSON object. They share a namespace with record fields
// and map keys, so the writer refuses data under these names and the reader never stores them as
// members.
constexpr std::string_view kType = "$type";
constexpr std::string_view kContent = "$content";
constexpr std::string_view kId = "$id";
constexpr std::string_view kRef = "$ref";

bool IsReserved(std::string_view key) { return key == kType || key == kContent || key == kId || key == kRef; }

using Json = JsonTape::Ref;
using K = JsonTape::Kind;

// Declared ahead because reading is mutually recursive: ReadNode settles the type, ReadMembers and
// ReadAs build the value and call back here for each child.
SerialValue ReadNode(Json n, const TypeDesc& declared);

// Bounds how much of the input ends up in an error message. The cut counts bytes, so it can fall
// inside a multi-byte character; a shorter text comes back whole.
std::string Clip(std::string_view text, size_t size) { return std::string(text.substr(0, size)); }

// The table is indexed by the numeric value of JsonTape::Kind, so its entries must follow that
// enum's order, including the two neighbouring integer kinds that share a wording.
[[noreturn]] void Misfit(Json n, const TypeDesc& type) {
    static const char* names[] = {"null", "a bool", "an integer", "an integer", "a number", "a text", "an array", "an object"};
    throw RebuildError(std::string(names[static_cast<int>(n.kind())]) + " cannot be read as " + type.name);
}

// Also takes a Float whose value is whole, so 3.0 and 1e3 read as 3 and 1000 while 3.5 is refused.
// An Unsigned node is refused. `out` is set only when the result is true.
bool WholeNumber(Json n, int64_t& out) {
    switch (n.kind()) {
        case K::Integer: out = n.integer(); return true;
        case K::Float: {
            double d = n.number();
            // The upper bound is exclusive because 2^63 is itself a double but does not fit
            // int64_t, while -2^63 fits exactly. Casting a value outside this range would be
            // undefined behaviour.
            if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
                out = static_cast<int64_t>(d);
                return true;
            }
            return false;
        }
        default: return false;
    }
}

// Reads any JSON number as F, so 5 is accepted where a fraction is declared. `out` may be left
// unset on false; callers must test the result before using it.
template <class F>
bool Fractional(Json n, F& out) {
    switch (n.kind()) {
        case K::Integer: out = static_cast<F>(n.integer()); return true;
        case K::Unsigned: out = static_cast<F>(n.unsignedValue()); return true;
        case K::Float:
            if constexpr (std::is_same_v<F, float>) return convert::ParseSingle(n.text(), out);
            else return convert::ParseDouble(n.text(), out);
        case K::String: {
            // Non-finite values are written as these texts, since JSON has no numbers for them.
            std::string_view t = n.text();
            if (t == "NaN" || t == "Infinity" || t == "-Infinity") {
                double d;
                convert::ParseDouble(t, d);
                out = static_cast<F>(d);
                return true;
            }
            return false;
        }
        default: return false;
    }
}

// Builds a record or map from an object's members without looking at "$type", which the caller has
// dealt with. Failures are caught per member, so one bad value does not lose its siblings.
SerialValue ReadMembers(Json n, const TypeDesc& type) {
    SerialValue v = SerialValue::Object(type);
    bool record = type.kind == SerialKind::Record;
    // Only records take a graph id; in a map "$id" is just skipped as reserved. The default Ref
    // has no tape, so `id` must be tested before kind() is called on it.
    Json id = record ? n.Find(kId) : Json();
    if (id && id.kind() == K::String) v.SetGraphId(std::string(id.text()));
    SerialValue::Members& members = v.GetMembers();
    members.reserve(n.size());
    size_t index = 0;
    // A record field seen for the first time is appended without a search of the members so far;
    // a map key is searched for only when the object repeats a key.
    uint64_t seenFields = 0;
    // Stays empty for records of up to 64 fields, which the bit mask covers alone. For larger ones
    // it is indexed by the full field position, so its first 64 entries go unused.
    std::vector<bool> seenMore(record && type.fields.size() > 64 ? type.fields.size() : 0);
    // Map keys by position, so a repeated key replaces its value without a scan of the members:
    // a camera override may hold tens of thousands of keys.
    std::unordered_map<std::string, size_t> mapKeys;
    if (!record) mapKeys.reserve(n.size());
    n.ForEachMember([&](std::string_view key, Json child) {
        if (IsReserved(key)) return;
        const TypeDesc* memberType;
        bool fresh = true;
        if (record) {
            // `index` counts the members that are not reserved, unknown ones included, and is
            // passed along with the name. Reserved keys return before it advances, so "$id" or
            // "$type" does not shift the positions of real fields.
            const SerialField* field = type.FindField(key, index++);
            if (!field) return;  // a field of another version of the record
            memberType = field->type;
            // The subtraction gives the field's position in type.fields, which relies on FindField
            // returning a pointer into that same vector.
            size_t at = static_cast<size_t>(field - type.fields.data());
            // Field 3 uses bit 3, mask value 8. Position 64 and above must take the other branch,
            // since shifting a 64-bit value by 64 or more is undefined.
            if (at < 64) {
                fresh = !(seenFields & (uint64_t{1} << at));
                seenFields |= uint64_t{1} << at;
            } else {
                fresh = !seenMore[at];
                seenMore[at] = true;
            }
        } else {
            memberType = type.element;
            fresh = mapKeys.find(std::string(key)) == mapKeys.end();
        }
        // A failed read leaves what is already stored alone: in a map of Int32, {"a":1,"a":"x"}
        // keeps 1. A record's seen mark is set before the read, so after a failed first occurrence
        // a repeat goes through Set, not the append.
        try {
            SerialValue value = ReadNode(child, *memberType);
            if (!record && !fresh) members[mapKeys[std::string(key)]].second = std::move(value);
            else if (fresh) {
                // The position is taken before the append, when members.size() is the index the
                // new entry will get. It is recorded only after ReadNode succeeded, so mapKeys
                // never points at a member that was dropped. Nothing is erased here, so positions
                // stay valid.
                if (!record) mapKeys.emplace(std::string(key), members.size());
                members.emplace_back(std::string(key), std::move(value));
            } else v.Set(std::string(key), std::move(value));
        } catch (const RebuildError& e) {
            Log::Warning("JSON reader: member \"" + std::string(key) + "\" of " + type.name + " left out: " + e.what());
        }
    });
    return v;
}

// Reads a node as exactly `type` (the general object type: whatever the node holds).
SerialValue ReadAs(Json n, const TypeDesc& type) {
    // Null is accepted for every type, bool and numbers included, and gives an empty value; the
    // cases below never meet it.
    if (n.kind() == K::Null) return {};
    int64_t whole;
    switch (type.kind) {
        case SerialKind::Object:
            switch (n.kind()) {
                case K::Bool: return SerialValue::Bool(n.boolean());
                case K::Integer:
                    // The narrowest signed type wins: 2147483647 becomes an Int32, 2147483648 an
                    // Int64. A small Int64 in a general slot therefore keeps its type only through
                    // the "$type" that the writer adds.
                    if (n.integer() >= std::numeric_limits<int32_t>::min() && n.integer() <= std::numeric_limits<int32_t>::max())
                        return SerialValue::Int32(static_cast<int32_t>(n.integer()));
                    return SerialValue::Int64(n.integer());
                // The conversion rounds when the number needs more than 53 significant bits.
                case K::Unsigned: return SerialValue::Double(static_cast<double>(n.unsignedValue()));
                case K::Float: {
                    double d;
                    if (!convert::ParseDouble(n.text(), d)) Misfit(n, type);
                    return SerialValue::Double(d);
                }
                case K::String: return SerialValue::String(std::string(n.text()));
                case K::Array: return ReadAs(n, TypeRegistry::ObjectList());
                case K::Object: return ReadNode(n, TypeRegistry::ObjectMap());
                default: Misfit(n, type);
            }
        case SerialKind::Bool:
            if (n.kind() != K::Bool) Misfit(n, type);
            return SerialValue::Bool(n.boolean());
        case SerialKind::Int32:
            // The order of the tests matters: `whole` has no value until WholeNumber returns true.
            // 7.0 is taken as 7, while 2147483648 is a misfit and not wrapped.
            if (!WholeNumber(n, whole) || whole < std::numeric_limits<int32_t>::min() ||
                whole > std::numeric_limits<int32_t>::max())
                Misfit(n, type);
            return SerialValue::Int32(static_cast<int32_t>(whole));
        case SerialKind::Int64:
            if (!WholeNumber(n, whole)) Misfit(n, type);
            return SerialValue::Int64(whole);
        case SerialKind::Single: {
            float f;
            if (!Fractional(n, f)) Misfit(n, type);
            return SerialValue::Single(f);
        }
        case SerialKind::Double: {
            double d;
            if (!Fractional(n, d)) Misfit(n, type);
            return SerialValue::Double(d);
        }
        case SerialKind::String:
            if (n.kind() != K::String) Misfit(n, type);
            return SerialValue::String(std::string(n.text()));
        case SerialKind::DateTime: {
            if (n.kind() != K::String) Misfit(n, type);
            auto parsed = DateTime::ParseIso(n.text());
            if (!parsed) throw RebuildError("\"" + Clip(n.text(), 64) + "\" is not an ISO 8601 date-time");
            return SerialValue::Date(*parsed);
        }
        case SerialKind::Enum:
            // A name must match a member or the value is rejected, but an integer is taken without
            // checking that a member has it. A Float such as 2.0 is a misfit here, unlike for
            // Int32.
            if (n.kind() == K::String) {
                auto value = type.MemberValue(n.text());
                if (!value) throw RebuildError("\"" + Clip(n.text(), 64) + "\" is not a member of " + type.name);
                return SerialValue::Enum(type, *value);
            }
            // Values without a member name are written as numbers.
            if (n.kind() == K::Integer) return SerialValue::Enum(type, n.integer());
            Misfit(n, type);
        case SerialKind::Record:
        case SerialKind::Map:
            if (n.kind() != K::Object) Misfit(n, type);
            if (n.Find(kType)) return ReadNode(n, type);
            return ReadMembers(n, type);
        case SerialKind::List: {
            if (n.kind() != K::Array) Misfit(n, type);
            SerialValue v = SerialValue::List(type);
            v.GetElements().reserve(n.size());
            n.ForEachElement([&](uint32_t i, Json element) {
                // A rejected element leaves no gap, so later ones move down: [1,"x",3] read as a
                // list of Int32 gives 1, 3. The index in the warning is the one in the source
                // array.
                try {
                    v.Add(ReadNode(element, *type.element));
                } catch (const RebuildError& e) {
                    Log::Warning("JSON reader: element " + std::to_string(i) + " of " + type.name + " left out: " + e.what());
                }
            });
            return v;
        }
    }
    Misfit(n, type);
}

// Reads a node standing where `declared` is expected, honouring a "$type" it carries.
SerialValue ReadNode(Json n, const TypeDesc& declared) {
    // Only an object can carry type data, so other nodes are read straight as the declared type.
    if (n.kind() != K::Object) return ReadAs(n, declared);
    // The type data, found in one pass over the members.
    Json ref, typeNode, content;
    n.ForEachMember([&](std::string_view key, Json value) {
        if (key.empty() || key[0] != '$') return;
        if (key == kRef) ref = value;
        else if (key == kType) typeNode = value;
        else if (key == kContent) content = value;
    });
    // A reference takes precedence over "$type" and "$content" in the same object. The result
    // holds just the id and the declared type; the record it points to is not looked up here.
    if (ref) {
        if (declared.kind != SerialKind::Record) throw RebuildError("a shared reference stands only where a record is declared");
        if (ref.kind() != K::String || ref.text().empty()) throw RebuildError("\"$ref\" is not a text");
        return SerialValue::Reference(declared, std::string(ref.text()));
    }
    // With no "$type" the declared type decides, and an object in a general slot becomes a general
    // map.
    if (!typeNode) return ReadAs(n, declared.kind == SerialKind::Object ? TypeRegistry::ObjectMap() : declared);
    if (typeNode.kind() != K::String) throw RebuildError("\"$type\" is not a text");
    const TypeDesc* actual = TypeRegistry::Find(typeNode.text());
    // The general object type is refused as a named type, because it says nothing about what to
    // build.
    if (!actual || actual->kind == SerialKind::Object)
        throw RebuildError("unknown type \"" + Clip(typeNode.text(), 128) + "\"");
    // The text may name any registered type, so this check comes before anything is built: a value
    // of a type the slot does not accept never reaches the result.
    if (!declared.Accepts(*actual)) throw RebuildError(actual->name + " cannot stand where " + declared.name + " is declared");
    if (content) {
        // The content is of the named type exactly; a nested "$type" there is not honoured again.
        if (content.kind() == K::Object && (actual->kind == SerialKind::Record || actual->kind == SerialKind::Map))
            return ReadMembers(content, *actual);
        return ReadAs(content, *actual);
    }
    // Records and maps hold their members beside "$type", so "$content" is optional for them.
    // Scalars, enums and lists have no members to put there and need the wrapper.
    if (actual->kind == SerialKind::Record || actual->kind == SerialKind::Map) return ReadMembers(n, *actual);
    throw RebuildError(actual->name + " needs its value under \"$content\"");
}

// ---------------------------------------------------------------------------------------------
// Writing.

// Appends the code point, or U+FFFD for a byte that does not start a valid UTF-8 sequence.
size_t CopyUtf8(std::string& out, std::string_view s, size_t i) {
    size_t len = JsonTape::Utf8Length(s, i);
    bool valid = len > 0;
    if (!valid) {
        // Consumes one byte and no more, so each bad byte gets its own replacement: a cut-off
        // sequence E2 82 becomes two U+FFFD. The output thus stays valid UTF-8, which the parser
        // requires.
        out += "\xEF\xBF\xBD";
        return 1;
    }
    out.append(s.substr(i, len));
    return len;
}

// Writes a quoted JSON string for any bytes. PlainRun stops at a quote, a backslash, a control
// character or a byte from 0x80 up, so what follows the run check handles just those.
void WriteString(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        // Plain characters go over in one run.
        size_t run = JsonTape::PlainRun(s, i);
        if (run > i) {
            out.append(s.data() + i, run - i);
            i = run;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            i += CopyUtf8(out, s, i);
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

template <class F>
void WriteFractional(std::string& out, F value) {
    // The quoted text is recognised by Fractional when a Single or Double is expected. In a
    // general slot WriteValue wraps it with its type, without which it would come back as a
    // String.
    if (!std::isfinite(value)) {
        WriteString(out, std::is_same_v<F, float> ? convert::FormatSingle(static_cast<float>(value), true)
                                                  : convert::FormatDouble(static_cast<double>(value), true));
        return;
    }
    // The shortest text that reads back the same, with ".0" on whole numbers.
    char buf[64];
    // The overload for F matters: the float 0.1f gives "0.1", whereas widened to double first it
    // would give "0.10000000149011612".
    char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
    // Without a point or exponent the text would parse as an integer. 5.0 is printed as "5" and
    // becomes "5.0"; "1e+30" is left alone.
    if (std::find_if(buf, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) out += ".0";
}

// The longest int64_t, -9223372036854775808, takes 20 characters, so the buffer always suffices
// and the error code needs no test.
template <class I>
void WriteInteger(std::string& out, I value) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void WriteValue(std::string& out, const SerialValue& v, const TypeDesc& declared);

// Such a key is dropped rather than written, since on reading it would be taken for type data or
// skipped. The rest of the value is still written.
void ReportReservedKey(const std::string& key, const TypeDesc& type) {
    Log::Error("JSON writer: the key \"" + key + "\" of " + type.name + " is reserved and was left out");
}

// Writes a value with no type information of its own, so the reader must learn the type from the
// slot or from a "$type" around it. The value must not be null, because Type() is dereferenced at
// once; records, maps and references are finished in WriteValue before this is called.
void WriteBare(std::string& out, const SerialValue& v) {
    const TypeDesc& type = *v.Type();
    switch (type.kind) {
        case SerialKind::Bool: out += v.GetBool() ? "true" : "false"; break;
        case SerialKind::Int32: WriteInteger(out, v.GetInt32()); break;
        case SerialKind::Int64: WriteInteger(out, v.GetInt64()); break;
        case SerialKind::Single: WriteFractional(out, v.GetSingle()); break;
        case SerialKind::Double: WriteFractional(out, v.GetDouble()); break;
        case SerialKind::String: WriteString(out, v.GetString()); break;
        case SerialKind::DateTime: WriteString(out, v.GetDate().ToIsoString()); break;
        case SerialKind::Enum:
            // A value with no member name is written as a bare number, which the enum case of
            // ReadAs accepts.
            if (const std::string* name = type.MemberName(v.GetEnum())) WriteString(out, *name);
            else out += std::to_string(v.GetEnum());
            break;
        case SerialKind::List: {
            out += '[';
            bool first = true;
            for (auto& element : v.GetElements()) {
                if (!first) out += ',';
                first = false;
                // Elements are compared with the list's element type, so only those that differ
                // from it carry a "$type".
                WriteValue(out, element, *type.element);
            }
            out += ']';
            break;
        }
        default: break;
    }
}

// Decides how much type information a value needs. An Int32 7 declared as Int32 is written as 7;
// declared as the general object type it becomes an object with "$content":7 and its "$type".
void WriteValue(std::string& out, const SerialValue& v, const TypeDesc& declared) {
    if (v.IsNull()) {
        out += "null";
        return;
    }
    const TypeDesc& type = *v.Type();
    // Types are compared by address, so each type must have a single TypeDesc; a second copy with
    // equal contents would count as a different type.
    bool typed = &type != &declared;
    if (v.IsReference()) {
        out += "{\"$ref\":";
        WriteString(out, v.ReferenceId());
        out += '}';
        return;
    }
    if (type.kind == SerialKind::Record || type.kind == SerialKind::Map) {
        out += '{';
        bool first = true;
        if (!v.GraphId().empty()) {
            out += "\"$id\":";
            WriteString(out, v.GraphId());
            first = false;
        }
        // Advances as in ReadMembers, for record members that are not reserved, so both sides give
        // FindField positions counted the same way.
        size_t index = 0;
        for (auto& [key, member] : v.GetMembers()) {
            if (IsReserved(key)) {
                ReportReservedKey(key, type);
                continue;
            }
            const TypeDesc* memberType = type.element;
            if (type.kind == SerialKind::Record) {
                const SerialField* field = type.FindField(key, index++);
                // A member the record type does not know is treated as declared general, so its
                // own type is written with it.
                memberType = field ? field->type : &TypeRegistry::Object();
            }
            if (!first) out += ',';
            first = false;
            WriteString(out, key);
            out += ':';
            WriteValue(out, member, *memberType);
        }
        if (typed) {
            if (!first) out += ',';
            out += "\"$type\":";
            WriteString(out, type.name);
        }
        out += '}';
        return;
    }
    if (!typed) {
        WriteBare(out, v);
        return;
    }
    // ReadBoxedScalar matches this exact text, with "$content" first and no spaces. Another order
    // or spacing would still be readable but would lose the shortcut.
    out += "{\"$content\":";
    WriteBare(out, v);
    out += ",\"$type\":";
    WriteString(out, type.name);
    out += '}';
}

}  // namespace

std::string ObjectJson::Write(const SerialValue& value, const TypeDesc& declared) {
    std::string out;
    WriteValue(out, value, declared);
    return out;
}

// Adds to what `out` already holds, so a caller can build a larger text in one buffer.
void ObjectJson::Append(std::string& out, const SerialValue& value, const TypeDesc& declared) { WriteValue(out, value, declared); }

// Writes a record from its object in memory, without building a SerialValue for the record itself.
// The layout is that of WriteValue for a record with no graph id: fields in the order of
// type.fields, then "$type" if the declared type differs. `record` must point to an object that
// `type` describes.
void ObjectJson::AppendRecord(std::string& out, const void* record, const TypeDesc& type, const TypeDesc& declared) {
    out += '{';
    bool first = true;
    for (const SerialField& field : type.fields) {
        if (IsReserved(field.name)) {
            ReportReservedKey(field.name, type);
            continue;
        }
        if (!first) out += ',';
        first = false;
        WriteString(out, field.name);
        out += ':';
        // A field's own writer bypasses WriteValue altogether, so it has to append one complete
        // JSON value, with any type data that value needs.
        if (field.write) field.write(record, out);
        else WriteValue(out, field.get(record), *field.type);
    }
    if (&type != &declared) {
        if (!first) out += ',';
        out += "\"$type\":";
        WriteString(out, type.name);
    }
    out += '}';
}

// The overloads write content alone and are picked by argument type. Among those here, a string
// literal would convert to bool ahead of string_view, so text must be passed as a string_view.
void ObjectJson::AppendBare(std::string& out, bool value) { out += value ? "true" : "false"; }
void ObjectJson::AppendBare(std::string& out, int32_t value) { WriteInteger(out, value); }
void ObjectJson::AppendBare(std::string& out, int64_t value) { WriteInteger(out, value); }
void ObjectJson::AppendBare(std::string& out, float value) { WriteFractional(out, value); }
void ObjectJson::AppendBare(std::string& out, double value) { WriteFractional(out, value); }
void ObjectJson::AppendBare(std::string& out, std::string_view value) { WriteString(out, value); }

namespace {
// What follows a built-in value's content: its type name, written once.
std::string BoxedTail(const TypeDesc& type) {
    std::string tail = ",\"$type\":";
    WriteString(tail, type.name);
    return tail + '}';
}

// Type is a template argument so that each instantiation has its own static tail. It is built on
// the first call and kept, so the type's name must be registered by then and not change later.
template <class V, const TypeDesc& (*Type)()>
void WriteBoxed(std::string& out, V value) {
    static const std::string tail = BoxedTail(Type());
    out += "{\"$content\":";
    ObjectJson::AppendBare(out, value);
    out += tail;
}
}  // namespace

void ObjectJson::AppendBoxed(std::string& out, bool value) { WriteBoxed<bool, &TypeRegistry::Bool>(out, value); }
void ObjectJson::AppendBoxed(std::string& out, int32_t value) { WriteBoxed<int32_t, &TypeRegistry::Int32>(out, value); }
void ObjectJson::AppendBoxed(std::string& out, int64_t value) { WriteBoxed<int64_t, &TypeRegistry::Int64>(out, value); }
void ObjectJson::AppendBoxed(std::string& out, float value) { WriteBoxed<float, &TypeRegistry::Single>(out, value); }
void ObjectJson::AppendBoxed(std::string& out, double value) { WriteBoxed<double, &TypeRegistry::Double>(out, value); }
void ObjectJson::AppendBoxed(std::string& out, std::string_view value) {
    WriteBoxed<std::string_view, &TypeRegistry::String>(out, value);
}

namespace {

// One int64_t serves all three types the shortcut reads: a bool is stored as 0 or 1, an Int32
// widened.
struct BoxedScalar {
    const TypeDesc* type = nullptr;  // null: not in the form
    int64_t value = 0;
};

// A bool or a whole number in the writer's boxed form, {"$content":<value>,"$type":"<name>"},
// read without parsing the text into a tape: most saved values are such. Only exactly the
// writer's text is taken (no white space, a JSON integer without a leading zero or "-0", in its
// type's range); anything else goes to the general reader, which decides as it always did.
BoxedScalar ReadBoxedScalar(std::string_view text, const TypeDesc& declared) {
    constexpr std::string_view head = "{\"$content\":", middle = ",\"$type\":\"", tail = "\"}";
    if (!text.starts_with(head) || !text.ends_with(tail)) return {};
    // A bool or integer contains no comma, so the first one must end the content. Text or
    // fractional content may also be cut here, but it fails the name or digit checks below.
    size_t comma = text.find(',', head.size());
    if (comma == std::string_view::npos) return {};
    std::string_view content = text.substr(head.size(), comma - head.size());
    std::string_view rest = text.substr(comma);
    // The length test keeps the closing quote from being counted twice: in ,"$type":"} the one
    // quote would serve both `middle` and `tail`. That is 11 characters against the 12 needed, and
    // the subtraction below would wrap around.
    if (!rest.starts_with(middle) || rest.size() < middle.size() + tail.size()) return {};
    std::string_view name = rest.substr(middle.size(), rest.size() - middle.size() - tail.size());
    const TypeDesc* type = &TypeRegistry::Int32();
    if (name != type->name) {
        type = &TypeRegistry::Int64();
        if (name != type->name) type = &TypeRegistry::Bool();
        if (name != type->name) return {};
    }
    // Only an exact match or the general object type is settled here. For other declared types the
    // general reader asks Accepts and reports a mismatch.
    if (&declared != type && &declared != &TypeRegistry::Object()) return {};
    if (type->kind == SerialKind::Bool) {
        if (content != "true" && content != "false") return {};
        return {type, content == "true"};
    }
    std::string_view digits = content.starts_with('-') ? content.substr(1) : content;
    // from_chars would accept leading zeros, so they are refused first: "0" passes, while "007",
    // "-0" and a lone "-" do not.
    if (digits.empty() || (digits[0] == '0' && content.size() > 1)) return {};
    int64_t value = 0;
    auto [end, error] = std::from_chars(content.data(), content.data() + content.size(), value);
    // Overflow shows in the error code, and the end check refuses a partly read number: "12.5"
    // stops after 12 and goes to the general reader.
    if (error != std::errc() || end != content.data() + content.size()) return {};
    if (type->kind == SerialKind::Int32 && (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()))
        return {};
    return {type, value};
}

}  // namespace

// Malformed or empty text throws JsonParseError, while well-formed text that does not fit the
// declared type logs a warning and returns an empty value. Callers must be ready for both.
SerialValue ObjectJson::Read(std::string_view text, const TypeDesc& declared) {
    if (text.empty()) throw JsonParseError("the JSON text is empty");
    if (BoxedScalar boxed = ReadBoxedScalar(text, declared); boxed.type) {
        switch (boxed.type->kind) {
            case SerialKind::Bool: return SerialValue::Bool(boxed.value != 0);
            case SerialKind::Int64: return SerialValue::Int64(boxed.value);
            // Leaves just Int32, whose range ReadBoxedScalar has already checked, so the cast
            // loses nothing.
            default: return SerialValue::Int32(static_cast<int32_t>(boxed.value));
        }
    }
    // The tape's buffers are kept from one read to the next on a thread (a read started from
    // inside another, say by a log listener, gets its own).
    thread_local JsonTape kept;
    thread_local bool busy = false;
    JsonTape own;
    JsonTape& tape = busy ? own : kept;
    // Must be taken before `busy` is set. A nested read then sees false and leaves both the flag
    // and the kept tape to the read that owns them.
    bool outer = !busy;
    busy = true;
    struct Release {
        bool outer;
        // Runs on exceptions too; otherwise one malformed text would leave `busy` set, and later
        // reads on the thread would each allocate a new tape.
        ~Release() {
            if (!outer) return;
            busy = false;
            kept.Trim(4096);  // a few saves' worth stays; a large resource's tape goes
        }
    } release{outer};
    // Stands outside the try so that parse errors reach the caller. The tape holds views of
    // `text`, but strings are copied as values are built, so the result depends on neither.
    tape.Parse(text, MaxDepth);
    try {
        return ReadNode(tape.Root(), declared);
    } catch (const RebuildError& e) {
        Log::Warning(std::string("JSON reader: the value could not be rebuilt: ") + e.what());
        return {};
    }
}

}  // namespace engine
