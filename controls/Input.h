#pragma once
#include <array>
#include <variant>

#include "controls/InputType.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace controls {

// The value of one record: empty until written, then of the record's kind.
using InputValue = std::variant<std::monostate, bool, float, engine::Vector2, engine::Vector3>;

// One kind of input as last written by the current preset.
struct Input {
    bool Valid = false;  // written since the last reset
    InputType Type = InputType::Pan;
    InputValue Value;
    bool Enabled = false;  // preset writes are dropped while false
};

using InputArray = std::array<Input, kInputTypeCount>;

}  // namespace controls
