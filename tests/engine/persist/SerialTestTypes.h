/*
 * Gives the tests an enum and two records that the serializer can handle. Each record lists its
 * stored name and its fields in Describe, and the enum does the same through a SerialEnum
 * specialization. The expected texts in the tests depend on these names and on the field order.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/persist/Serial.h"

namespace persist_test {

// The values are neither in sequence nor all positive, so a mix-up of a member's position with its
// value would show.
enum class Color { Red = 0, Green = 1, Blue = -2 };

struct Score {
    int32_t points = 0;
    std::string name;
    float ratio = 1;
    Color color = Color::Red;
    std::map<std::string, int32_t> extra;
    std::vector<bool> flags;
    std::optional<int64_t> best;
    engine::DateTime when;

    static void Describe(engine::RecordBuilder<Score>& r) {
        r.Name("Tests.Score")
            .Field("points", &Score::points)
            .Field("name", &Score::name)
            .Field("ratio", &Score::ratio)
            .Field("color", &Score::color)
            .Field("extra", &Score::extra)
            .Field("flags", &Score::flags)
            .Field("best", &Score::best)
            .Field("when", &Score::when);
    }
    // Compares field by field, which lets a round trip be checked with one comparison.
    bool operator==(const Score&) const = default;
};

struct Other {
    int32_t x = 0;
    static void Describe(engine::RecordBuilder<Other>& r) { r.Name("Tests.Other").Field("x", &Other::x); }
};

}  // namespace persist_test

template <>
struct engine::SerialEnum<persist_test::Color> {
    static constexpr const char* Name = "Tests.Color";
    static constexpr std::pair<const char*, persist_test::Color> Members[] = {
        {"Red", persist_test::Color::Red}, {"Green", persist_test::Color::Green}, {"Blue", persist_test::Color::Blue}};
};
