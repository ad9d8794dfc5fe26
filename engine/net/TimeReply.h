#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::net {

// The time server's answer: {"code": int, "message": Unix time in milliseconds}.
struct TimeReply {
    int code = 0;
    int64_t message = 0;
};

// Nullopt for anything that is not exactly such an object (other types, missing fields, not JSON).
std::optional<TimeReply> ParseTimeReply(std::string_view body);

}  // namespace engine::net
