#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/persist/SerialValue.h"

namespace engine {

// The standard conversions between convertible values (numbers of any width, bool, text,
// date-times, enumeration values). Each raises SerialCastError when the conversion is not
// possible: a text that is not a number, a number out of range, a date-time read as a number.
namespace convert {

bool ToBool(const SerialValue& v);
int64_t ToInt64(const SerialValue& v);
int32_t ToInt32(const SerialValue& v);
double ToDouble(const SerialValue& v);
float ToSingle(const SerialValue& v);
std::string ToString(const SerialValue& v);
DateTime ToDateTime(const SerialValue& v);
// The value of a member of `enumType`: from the same enumeration, a member name, or an integer
// that is the value of a member.
int64_t ToEnum(const SerialValue& v, const TypeDesc& enumType);

// Shortest text that reads back to the same value, invariant culture. With `json`, a whole
// number gets ".0" and the non-finite values are spelled "NaN", "Infinity", "-Infinity".
std::string FormatDouble(double value, bool json = false);
std::string FormatSingle(float value, bool json = false);

// Invariant number parsing of a whole text (surrounding white space allowed); false on failure.
bool ParseInt64(std::string_view text, int64_t& out);
bool ParseDouble(std::string_view text, double& out);
bool ParseSingle(std::string_view text, float& out);

}  // namespace convert
}  // namespace engine
