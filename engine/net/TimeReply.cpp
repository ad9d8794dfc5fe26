/*
 * Turns the body of a time reply into a TimeReply, or nullopt when its shape is wrong.
 */
#include "engine/net/TimeReply.h"

#include <nlohmann/json.hpp>

namespace engine::net {

std::optional<TimeReply> ParseTimeReply(std::string_view body) {
    // With exceptions off, bad JSON comes back as a discarded value.
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    const auto code = j.find("code");
    const auto message = j.find("message");
    if (code == j.end() || message == j.end() || !code->is_number_integer() || !message->is_number()) return std::nullopt;
    TimeReply reply;
    reply.code = code->get<int>();
    if (message->is_number_float()) {
        const double ms = message->get<double>();
        // Written so that NaN fails too; the bounds keep the cast within int64_t.
        if (!(ms >= -9.2e18 && ms <= 9.2e18)) return std::nullopt;
        reply.message = static_cast<int64_t>(ms);
    } else {
        reply.message = message->get<int64_t>();
    }
    return reply;
}

}  // namespace engine::net
