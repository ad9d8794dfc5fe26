/*
 * Converts serialized values between numbers, booleans, text, dates and enumeration members, and
 * reads and writes numbers as text. The conversions look at the kind of the value and end in
 * Impossible, which throws, when nothing fits. The text parsers report failure by returning false
 * instead, and the conversions that use them turn that into the exception. No state is shared
 * between calls.
 */
#include "engine/persist/Convert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/persist/SerialError.h"
#include "engine/persist/TypeRegistry.h"

namespace engine::convert {
namespace {

// Being noreturn, it can stand at the end of a function that must return a value. Null is tested
// before Type() is dereferenced for the name.
[[noreturn]] void Impossible(const SerialValue& v, const std::string& target) {
    std::string from = v.IsNull() ? "null" : v.Type()->name;
    throw SerialCastError("cannot convert " + from + " to " + target);
}

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Folds A to Z alone, so the result does not depend on the locale; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The spellings are case-sensitive: "Infinity" is taken, "infinity" is not. On false, out is left
// untouched.
bool NonFinite(std::string_view s, double& out) {
    if (s == "NaN") out = std::numeric_limits<double>::quiet_NaN();
    else if (s == "Infinity") out = std::numeric_limits<double>::infinity();
    else if (s == "-Infinity") out = -std::numeric_limits<double>::infinity();
    else return false;
    return true;
}

// Rounds half to even, as the standard conversion of a fractional number to an integer does.
bool RoundToInt64(double d, int64_t& out) {
    if (!std::isfinite(d)) return false;
    double r = std::nearbyint(d);  // the default rounding mode is to nearest, ties to even
    // 2^63 is exact as a double but one past the largest int64_t, so the upper bound is excluded
    // while the lower one is allowed. Rounding comes first: 2.5 gives 2 and 3.5 gives 4.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
    out = static_cast<int64_t>(r);
    return true;
}

template <class F>
std::string Format(F value, bool json) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, res.ptr);
    // 5.0 is printed as "5" and becomes "5.0", so it still reads as a fractional number; "1e+20"
    // already has an e and stays.
    if (json && text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

bool ParseInt64(std::string_view text, int64_t& out) {
    std::string_view s = Trim(text);
    // from_chars takes no leading plus, so it is removed here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12x" returns false, although out already holds 12.
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool ParseDouble(std::string_view text, double& out) {
    std::string_view s = Trim(text);
    if (NonFinite(s, out)) return true;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    // from_chars also reads "inf" and "nan" in any letter case; the finite test refuses them,
    // which leaves the exact spellings of NonFinite.
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(out);
}

bool ParseSingle(std::string_view text, float& out) {
    std::string_view s = Trim(text);
    double special;
    if (NonFinite(s, special)) {
        out = static_cast<float>(special);
        return true;
    }
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(out);
}

std::string FormatDouble(double value, bool json) { return Format(value, json); }
std::string FormatSingle(float value, bool json) { return Format(value, json); }

// A nonzero number is true, and so is NaN, which is unequal to zero. Text must be "true" or
// "false" in any letter case, so "1" throws.
bool ToBool(const SerialValue& v) {
    switch (v.Kind()) {
        case SerialKind::Bool: return v.GetBool();
        case SerialKind::Int32: return v.GetInt32() != 0;
        case SerialKind::Int64: return v.GetInt64() != 0;
        case SerialKind::Single: return v.GetSingle() != 0;
        case SerialKind::Double: return v.GetDouble() != 0;
        case SerialKind::Enum: return v.GetEnum() != 0;
        case SerialKind::String: {
            std::string_view s = Trim(v.GetString());
            if (EqualsIgnoreCase(s, "true")) return true;
            if (EqualsIgnoreCase(s, "false")) return false;
            break;
        }
        default: break;
    }
    Impossible(v, "System.Boolean");
}

// Fractional numbers are rounded, but text must be a whole integer: the double 2.0 gives 2, the
// text "2.0" throws.
int64_t ToInt64(const SerialValue& v) {
    int64_t out = 0;
    switch (v.Kind()) {
        case SerialKind::Bool: return v.GetBool() ? 1 : 0;
        case SerialKind::Int32: return v.GetInt32();
        case SerialKind::Int64: return v.GetInt64();
        case SerialKind::Enum: return v.GetEnum();
        case SerialKind::Single:
            if (RoundToInt64(v.GetSingle(), out)) return out;
            break;
        case SerialKind::Double:
            if (RoundToInt64(v.GetDouble(), out)) return out;
            break;
        case SerialKind::String:
            if (ParseInt64(v.GetString(), out)) return out;
            break;
        default: break;
    }
    Impossible(v, "System.Int64");
}

int32_t ToInt32(const SerialValue& v) {
    int64_t wide;
    try {
        wide = ToInt64(v);
    } catch (const SerialCastError&) {
        // Thrown anew so that the message names Int32 and not the Int64 of the inner call.
        Impossible(v, "System.Int32");
    }
    // 3,000,000,000 fits the wide value but lies above 2,147,483,647, so it throws instead of
    // wrapping.
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        Impossible(v, "System.Int32");
    return static_cast<int32_t>(wide);
}

double ToDouble(const SerialValue& v) {
    double out = 0;
    switch (v.Kind()) {
        case SerialKind::Bool: return v.GetBool() ? 1 : 0;
        case SerialKind::Int32: return v.GetInt32();
        // Integers beyond 2^53 may lose their last digits: 9007199254740993 becomes
        // 9007199254740992.
        case SerialKind::Int64: return static_cast<double>(v.GetInt64());
        case SerialKind::Enum: return static_cast<double>(v.GetEnum());
        case SerialKind::Single: return v.GetSingle();
        case SerialKind::Double: return v.GetDouble();
        case SerialKind::String:
            if (ParseDouble(v.GetString(), out)) return out;
            break;
        default: break;
    }
    Impossible(v, "System.Double");
}

float ToSingle(const SerialValue& v) {
    // Text is read straight into a float, because going through a double could round twice.
    if (v.Kind() == SerialKind::String) {
        float out;
        if (ParseSingle(v.GetString(), out)) return out;
        Impossible(v, "System.Single");
    }
    try {
        return static_cast<float>(ToDouble(v));
    } catch (const SerialCastError&) {
        Impossible(v, "System.Single");
    }
}

std::string ToString(const SerialValue& v) {
    switch (v.Kind()) {
        case SerialKind::Bool: return v.GetBool() ? "True" : "False";
        case SerialKind::Int32: return std::to_string(v.GetInt32());
        case SerialKind::Int64: return std::to_string(v.GetInt64());
        case SerialKind::Single: return FormatSingle(v.GetSingle());
        case SerialKind::Double: return FormatDouble(v.GetDouble());
        case SerialKind::String: return v.GetString();
        case SerialKind::DateTime: return v.GetDate().ToIsoString();
        case SerialKind::Enum:
            // A value that no member has is written as its digits.
            if (const std::string* name = v.Type()->MemberName(v.GetEnum())) return *name;
            return std::to_string(v.GetEnum());
        default: break;
    }
    Impossible(v, "System.String");
}

DateTime ToDateTime(const SerialValue& v) {
    if (v.Kind() == SerialKind::DateTime) return v.GetDate();
    // ParseIso accepts no surrounding white space itself, hence the Trim.
    if (v.Kind() == SerialKind::String)
        if (auto parsed = DateTime::ParseIso(Trim(v.GetString()))) return *parsed;
    Impossible(v, "System.DateTime");
}

int64_t ToEnum(const SerialValue& v, const TypeDesc& enumType) {
    if (v.Kind() == SerialKind::Enum) {
        // Types are compared by address, so two descriptors with the same content count as
        // different enumerations.
        if (v.Type() == &enumType) return v.GetEnum();
        Impossible(v, enumType.name);
    }
    if (v.Kind() == SerialKind::String) {
        std::string_view s = Trim(v.GetString());
        // Names are tried before digits. A number is accepted when some member has that value, so
        // "7" throws if no member equals 7.
        if (auto value = enumType.MemberValue(s)) return *value;
        int64_t number;
        if (ParseInt64(s, number) && enumType.MemberName(number)) return number;
        Impossible(v, enumType.name);
    }
    if (v.Kind() == SerialKind::Int32 || v.Kind() == SerialKind::Int64) {
        // ToInt64 cannot throw for these two kinds, so a failure is reported below under the name
        // of the enumeration.
        int64_t number = ToInt64(v);
        if (enumType.MemberName(number)) return number;
    }
    Impossible(v, enumType.name);
}

}  // namespace engine::convert
