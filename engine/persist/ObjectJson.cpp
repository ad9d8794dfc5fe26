#include "engine/persist/ObjectJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/persist/Convert.h"
#include "engine/persist/SerialError.h"

namespace engine {
namespace {

// ---------------------------------------------------------------------------------------------
// Parsed text: a plain tree that keeps member order and the exact text of fractional numbers,
// so a single-precision value is read from its own digits and not through a double.

struct JsonNode {
    enum class Kind : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    uint64_t unsignedValue = 0;
    double number = 0;
    std::string text;  // a string's value, or a fractional number's digits
    std::vector<JsonNode> items;     // array elements, or an object's member values
    std::vector<std::string> keys;   // an object's member names, beside items

    const JsonNode* Find(std::string_view key) const;
};

// Later members of the same name win, as they would when the text is read into a map.
const JsonNode* JsonNode::Find(std::string_view key) const {
    for (size_t i = keys.size(); i-- > 0;)
        if (keys[i] == key) return &items[i];
    return nullptr;
}

class TreeBuilder {
public:
    using json = nlohmann::json;

    bool null() { return Put(JsonNode{}); }
    bool boolean(bool value) {
        JsonNode n;
        n.kind = JsonNode::Kind::Bool;
        n.boolean = value;
        return Put(std::move(n));
    }
    bool number_integer(json::number_integer_t value) {
        JsonNode n;
        n.kind = JsonNode::Kind::Integer;
        n.integer = value;
        return Put(std::move(n));
    }
    bool number_unsigned(json::number_unsigned_t value) {
        JsonNode n;
        if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            n.kind = JsonNode::Kind::Integer;
            n.integer = static_cast<int64_t>(value);
        } else {
            n.kind = JsonNode::Kind::Unsigned;
            n.unsignedValue = value;
        }
        return Put(std::move(n));
    }
    bool number_float(json::number_float_t value, const json::string_t& digits) {
        JsonNode n;
        n.kind = JsonNode::Kind::Float;
        n.number = value;
        n.text = digits;
        return Put(std::move(n));
    }
    bool string(json::string_t& value) {
        JsonNode n;
        n.kind = JsonNode::Kind::String;
        n.text = std::move(value);
        return Put(std::move(n));
    }
    bool binary(json::binary_t&) {
        error_ = "binary values are not JSON text";
        return false;
    }
    bool start_object(std::size_t) { return Open(JsonNode::Kind::Object); }
    bool key(json::string_t& name) {
        keys_.back() = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(JsonNode::Kind::Array); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error_ = ex.what();
        return false;
    }

    JsonNode& Root() { return root_; }
    const std::string& Error() const { return error_; }

private:
    bool Open(JsonNode::Kind kind) {
        if (static_cast<int>(open_.size()) >= ObjectJson::MaxDepth) {
            error_ = "nested deeper than " + std::to_string(ObjectJson::MaxDepth) + " levels";
            return false;
        }
        JsonNode n;
        n.kind = kind;
        open_.push_back(std::move(n));
        keys_.emplace_back();
        return true;
    }

    bool Close() {
        JsonNode done = std::move(open_.back());
        open_.pop_back();
        keys_.pop_back();
        return Put(std::move(done));
    }

    bool Put(JsonNode n) {
        if (open_.empty()) {
            root_ = std::move(n);
        } else {
            if (open_.back().kind == JsonNode::Kind::Object) open_.back().keys.push_back(std::move(keys_.back()));
            open_.back().items.push_back(std::move(n));
        }
        return true;
    }

    std::vector<JsonNode> open_;
    std::vector<std::string> keys_;
    JsonNode root_;
    std::string error_;
};

JsonNode Parse(std::string_view text) {
    if (text.empty()) throw JsonParseError("the JSON text is empty");
    TreeBuilder builder;
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok) throw JsonParseError(builder.Error().empty() ? "malformed JSON text" : builder.Error());
    return std::move(builder.Root());
}

// ---------------------------------------------------------------------------------------------
// Reading: a parsed tree rebuilt as values of registered types.

class RebuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr std::string_view kType = "$type";
constexpr std::string_view kContent = "$content";
constexpr std::string_view kId = "$id";
constexpr std::string_view kRef = "$ref";

bool IsReserved(std::string_view key) { return key == kType || key == kContent || key == kId || key == kRef; }

SerialValue ReadNode(const JsonNode& n, const TypeDesc& declared);

[[noreturn]] void Misfit(const JsonNode& n, const TypeDesc& type) {
    static const char* names[] = {"null", "a bool", "an integer", "an integer", "a number", "a text", "an array", "an object"};
    throw RebuildError(std::string(names[static_cast<int>(n.kind)]) + " cannot be read as " + type.name);
}

bool WholeNumber(const JsonNode& n, int64_t& out) {
    switch (n.kind) {
        case JsonNode::Kind::Integer: out = n.integer; return true;
        case JsonNode::Kind::Float:
            if (std::isfinite(n.number) && std::trunc(n.number) == n.number && n.number >= -9223372036854775808.0 &&
                n.number < 9223372036854775808.0) {
                out = static_cast<int64_t>(n.number);
                return true;
            }
            return false;
        default: return false;
    }
}

template <class F>
bool Fractional(const JsonNode& n, F& out) {
    switch (n.kind) {
        case JsonNode::Kind::Integer: out = static_cast<F>(n.integer); return true;
        case JsonNode::Kind::Unsigned: out = static_cast<F>(n.unsignedValue); return true;
        case JsonNode::Kind::Float:
            if constexpr (std::is_same_v<F, float>) return convert::ParseSingle(n.text, out);
            else return convert::ParseDouble(n.text, out);
        case JsonNode::Kind::String:
            // Non-finite values are written as these texts, since JSON has no numbers for them.
            if (n.text == "NaN" || n.text == "Infinity" || n.text == "-Infinity") {
                double d;
                convert::ParseDouble(n.text, d);
                out = static_cast<F>(d);
                return true;
            }
            return false;
        default: return false;
    }
}

SerialValue ReadMembers(const JsonNode& n, const TypeDesc& type) {
    SerialValue v = SerialValue::Object(type);
    if (const JsonNode* id = n.Find(kId); id && id->kind == JsonNode::Kind::String && type.kind == SerialKind::Record)
        v.SetGraphId(id->text);
    v.GetMembers().reserve(n.keys.size());
    size_t index = 0;
    // A record field seen for the first time is appended without a search of the members so far.
    std::vector<bool> seen(type.kind == SerialKind::Record ? type.fields.size() : 0);
    for (size_t m = 0; m < n.keys.size(); ++m) {
        const std::string& key = n.keys[m];
        const JsonNode& child = n.items[m];
        if (IsReserved(key)) continue;
        const TypeDesc* memberType;
        bool fresh = false;
        if (type.kind == SerialKind::Record) {
            const SerialField* field = type.FindField(key, index++);
            if (!field) continue;  // a field of another version of the record
            memberType = field->type;
            size_t at = static_cast<size_t>(field - type.fields.data());
            fresh = !seen[at];
            seen[at] = true;
        } else {
            memberType = type.element;
        }
        try {
            if (fresh) v.GetMembers().emplace_back(key, ReadNode(child, *memberType));
            else v.Set(key, ReadNode(child, *memberType));
        } catch (const RebuildError& e) {
            Log::Warning("JSON reader: member \"" + key + "\" of " + type.name + " left out: " + e.what());
        }
    }
    return v;
}

// Reads a node as exactly `type` (the general object type: whatever the node holds).
SerialValue ReadAs(const JsonNode& n, const TypeDesc& type) {
    using K = JsonNode::Kind;
    if (n.kind == K::Null) return {};
    int64_t whole;
    switch (type.kind) {
        case SerialKind::Object:
            switch (n.kind) {
                case K::Bool: return SerialValue::Bool(n.boolean);
                case K::Integer:
                    if (n.integer >= std::numeric_limits<int32_t>::min() && n.integer <= std::numeric_limits<int32_t>::max())
                        return SerialValue::Int32(static_cast<int32_t>(n.integer));
                    return SerialValue::Int64(n.integer);
                case K::Unsigned: return SerialValue::Double(static_cast<double>(n.unsignedValue));
                case K::Float: {
                    double d;
                    if (!convert::ParseDouble(n.text, d)) Misfit(n, type);
                    return SerialValue::Double(d);
                }
                case K::String: return SerialValue::String(n.text);
                case K::Array: return ReadAs(n, TypeRegistry::ObjectList());
                case K::Object: return ReadNode(n, TypeRegistry::ObjectMap());
                default: Misfit(n, type);
            }
        case SerialKind::Bool:
            if (n.kind != K::Bool) Misfit(n, type);
            return SerialValue::Bool(n.boolean);
        case SerialKind::Int32:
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
            if (n.kind != K::String) Misfit(n, type);
            return SerialValue::String(n.text);
        case SerialKind::DateTime: {
            if (n.kind != K::String) Misfit(n, type);
            auto parsed = DateTime::ParseIso(n.text);
            if (!parsed) throw RebuildError("\"" + n.text.substr(0, 64) + "\" is not an ISO 8601 date-time");
            return SerialValue::Date(*parsed);
        }
        case SerialKind::Enum:
            if (n.kind == K::String) {
                auto value = type.MemberValue(n.text);
                if (!value) throw RebuildError("\"" + n.text.substr(0, 64) + "\" is not a member of " + type.name);
                return SerialValue::Enum(type, *value);
            }
            // Values without a member name are written as numbers.
            if (n.kind == K::Integer) return SerialValue::Enum(type, n.integer);
            Misfit(n, type);
        case SerialKind::Record:
        case SerialKind::Map:
            if (n.kind != K::Object) Misfit(n, type);
            if (n.Find(kType)) return ReadNode(n, type);
            return ReadMembers(n, type);
        case SerialKind::List: {
            if (n.kind != K::Array) Misfit(n, type);
            SerialValue v = SerialValue::List(type);
            for (size_t i = 0; i < n.items.size(); ++i) {
                try {
                    v.Add(ReadNode(n.items[i], *type.element));
                } catch (const RebuildError& e) {
                    Log::Warning("JSON reader: element " + std::to_string(i) + " of " + type.name + " left out: " + e.what());
                }
            }
            return v;
        }
    }
    Misfit(n, type);
}

// Reads a node standing where `declared` is expected, honouring a "$type" it carries.
SerialValue ReadNode(const JsonNode& n, const TypeDesc& declared) {
    if (n.kind != JsonNode::Kind::Object) return ReadAs(n, declared);
    if (const JsonNode* ref = n.Find(kRef)) {
        if (declared.kind != SerialKind::Record) throw RebuildError("a shared reference stands only where a record is declared");
        if (ref->kind != JsonNode::Kind::String || ref->text.empty()) throw RebuildError("\"$ref\" is not a text");
        return SerialValue::Reference(declared, ref->text);
    }
    const JsonNode* typeNode = n.Find(kType);
    if (!typeNode) return ReadAs(n, declared.kind == SerialKind::Object ? TypeRegistry::ObjectMap() : declared);
    if (typeNode->kind != JsonNode::Kind::String) throw RebuildError("\"$type\" is not a text");
    const TypeDesc* actual = TypeRegistry::Find(typeNode->text);
    if (!actual || actual->kind == SerialKind::Object)
        throw RebuildError("unknown type \"" + typeNode->text.substr(0, 128) + "\"");
    if (!declared.Accepts(*actual)) throw RebuildError(actual->name + " cannot stand where " + declared.name + " is declared");
    if (const JsonNode* content = n.Find(kContent)) {
        // The content is of the named type exactly; a nested "$type" there is not honoured again.
        if (content->kind == JsonNode::Kind::Object && (actual->kind == SerialKind::Record || actual->kind == SerialKind::Map))
            return ReadMembers(*content, *actual);
        return ReadAs(*content, *actual);
    }
    if (actual->kind == SerialKind::Record || actual->kind == SerialKind::Map) return ReadMembers(n, *actual);
    throw RebuildError(actual->name + " needs its value under \"$content\"");
}

// ---------------------------------------------------------------------------------------------
// Writing.

// Appends the code point, or U+FFFD for a byte that does not start a valid UTF-8 sequence.
size_t CopyUtf8(std::string& out, std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    }
    bool valid = len > 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k) {
        unsigned char b = byte(i + k);
        unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
        valid = b >= min && b <= max;
    }
    if (!valid) {
        out += "\xEF\xBF\xBD";
        return 1;
    }
    out.append(s.substr(i, len));
    return len;
}

void WriteString(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        // Plain characters go over in one run.
        size_t run = i;
        while (run < s.size() && static_cast<unsigned char>(s[run]) >= 0x20 && static_cast<unsigned char>(s[run]) < 0x80 &&
               s[run] != '"' && s[run] != '\\')
            ++run;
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
    std::string text = std::is_same_v<F, float> ? convert::FormatSingle(static_cast<float>(value), true)
                                                : convert::FormatDouble(static_cast<double>(value), true);
    if (std::isfinite(value)) out += text;
    else WriteString(out, text);
}

void WriteValue(std::string& out, const SerialValue& v, const TypeDesc& declared);

void WriteBare(std::string& out, const SerialValue& v) {
    const TypeDesc& type = *v.Type();
    switch (type.kind) {
        case SerialKind::Bool: out += v.GetBool() ? "true" : "false"; break;
        case SerialKind::Int32: out += std::to_string(v.GetInt32()); break;
        case SerialKind::Int64: out += std::to_string(v.GetInt64()); break;
        case SerialKind::Single: WriteFractional(out, v.GetSingle()); break;
        case SerialKind::Double: WriteFractional(out, v.GetDouble()); break;
        case SerialKind::String: WriteString(out, v.GetString()); break;
        case SerialKind::DateTime: WriteString(out, v.GetDate().ToIsoString()); break;
        case SerialKind::Enum:
            if (const std::string* name = type.MemberName(v.GetEnum())) WriteString(out, *name);
            else out += std::to_string(v.GetEnum());
            break;
        case SerialKind::List: {
            out += '[';
            bool first = true;
            for (auto& element : v.GetElements()) {
                if (!first) out += ',';
                first = false;
                WriteValue(out, element, *type.element);
            }
            out += ']';
            break;
        }
        default: break;
    }
}

void WriteValue(std::string& out, const SerialValue& v, const TypeDesc& declared) {
    if (v.IsNull()) {
        out += "null";
        return;
    }
    const TypeDesc& type = *v.Type();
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
        size_t index = 0;
        for (auto& [key, member] : v.GetMembers()) {
            if (IsReserved(key)) {
                Log::Error("JSON writer: the key \"" + key + "\" of " + type.name + " is reserved and was left out");
                continue;
            }
            const TypeDesc* memberType = type.element;
            if (type.kind == SerialKind::Record) {
                const SerialField* field = type.FindField(key, index++);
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

SerialValue ObjectJson::Read(std::string_view text, const TypeDesc& declared) {
    JsonNode root = Parse(text);
    try {
        return ReadNode(root, declared);
    } catch (const RebuildError& e) {
        Log::Warning(std::string("JSON reader: the value could not be rebuilt: ") + e.what());
        return {};
    }
}

}  // namespace engine
