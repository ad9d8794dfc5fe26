#pragma once
#include <optional>
#include <string>
#include <variant>

#include "engine/math/Vector3.h"

namespace engine::play {

// What a probe reads of the game: nothing (e.g. no quest marker), a truth, a number, a text or a
// point.
using Value = std::variant<std::monostate, bool, double, std::string, Vector3>;

// "none", "true", "12.5", "\"text\"", "(1.0, 2.0, 3.0)": the form failure lines show.
std::string Describe(const Value& v);
inline bool IsNone(const Value& v) { return std::holds_alternative<std::monostate>(v); }
std::optional<double> AsNumber(const Value& v);  // numbers and truths (1 / 0)
std::optional<Vector3> AsPoint(const Value& v);

}  // namespace engine::play
