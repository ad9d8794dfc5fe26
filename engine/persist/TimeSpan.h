#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A duration in the time-span text form "[-][d.]hh:mm[:ss[.fffffff]]" (hours 0-23, minutes and
// seconds 0-59 when days are given or written; "25:00:00" is refused as the standard form refuses
// it). Ticks of 100 ns; nullopt for anything else.
std::optional<int64_t> ParseTimeSpanTicks(std::string_view text);

}  // namespace engine
