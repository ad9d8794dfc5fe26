#pragma once
#include <cmath>
#include <string>

namespace statformat {

// A number with no decimals, halves rounded away from zero (the "F0" form of the stat texts).
inline std::string WholeNumber(float value) {
    const double rounded = std::round(static_cast<double>(value));
    return std::to_string(static_cast<long long>(rounded == 0 ? 0 : rounded));
}

}  // namespace statformat
