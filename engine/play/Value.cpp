/*
 * Turns a probe's value into one line of text or, where its type allows, into a number or a point.
 */
#include "engine/play/Value.h"

#include <cstdio>

namespace engine::play {

std::string Describe(const Value& v) {
    char text[96];
    if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? "true" : "false";
    if (auto* d = std::get_if<double>(&v)) {
        // A double near 1e300 needs over 300 characters; snprintf cuts it to the 96-byte buffer
        // and still terminates it.
        std::snprintf(text, sizeof text, "%.3f", *d);
        return text;
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        // One line whatever the text holds.
        std::string out = "\"";
        // Only newlines are escaped; quotes and other characters pass through unchanged.
        for (char c : *s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
        return out + "\"";
    }
    if (auto* p = std::get_if<Vector3>(&v)) {
        std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p->x, p->y, p->z);
        return text;
    }
    return "none";
}

std::optional<double> AsNumber(const Value& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    // Truths count as 1 or 0, while text, points and none give no number.
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<Vector3> AsPoint(const Value& v) {
    if (auto* p = std::get_if<Vector3>(&v)) return *p;
    return std::nullopt;
}

}  // namespace engine::play
