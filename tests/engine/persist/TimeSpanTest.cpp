/*
 * Checks two compact forms of time: time span texts parsed to ticks, and date-times packed into a
 * 64-bit integer and back. The parser is driven by a table in which an empty optional means the
 * text must be refused. The date-time test changes the process-wide zone offset between writing
 * and reading, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/persist/DateTime.h"
#include "engine/persist/TimeSpan.h"
#include "engine/persist/WallClock.h"

using engine::DateTime;
using engine::DateTimeKind;

TEST(TimeSpan, TheStandardTextForms) {
    // Expected values are built from ticks per second: "2.01:02:03" is 2 days plus 3600 + 120 + 3
    // = 3723 seconds. Two parts mean hours and minutes. Hours above 23 or minutes above 59 are
    // refused, not carried over.
    constexpr int64_t s = DateTime::TicksPerSecond;
    struct Case {
        const char* text;
        std::optional<int64_t> ticks;
    } cases[] = {
        {"00:10:00", 600 * s},
        {"01:00:00", 3600 * s},
        {"1.00:00:00", 86400 * s},
        {"2.01:02:03", (2 * 86400 + 3723) * s},
        {"00:00:01.5", s + s / 2},
        {"12:30", (12 * 3600 + 30 * 60) * s},
        {"-00:00:05", -5 * s},
        {" 00:01:00 ", 60 * s},
        {"25:00:00", std::nullopt},
        {"00:60:00", std::nullopt},
        {"600", std::nullopt},
        {"1.2.3", std::nullopt},
        {"a:b:c", std::nullopt},
        {"00:00:00.12345678", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::ParseTimeSpanTicks(c.text), c.ticks) << c.text;
}

TEST(DateTimeBinary, RoundTripsEachKindAndALocalTimeReadsInAnyZone) {
    const DateTime utc = *DateTime::FromParts(2026, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc);
    const DateTime unspecified = *DateTime::FromParts(2026, 5, 1, 12, 0, 0, 0);
    EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()), utc);
    EXPECT_EQ(DateTime::FromBinary(unspecified.ToBinary()), unspecified);
    engine::WallClock::SetFixedOffsetMinutes(120);
    const DateTime local = utc.ToLocalTime();
    const int64_t binary = local.ToBinary();
    EXPECT_LT(binary, 0) << "the local kind sets the top bit";
    EXPECT_EQ(DateTime::FromBinary(binary), local);
    // At +120 minutes, 12:00 UTC was packed as local 14:00. Read at -300 it should show 07:00, and
    // both turn back into 12:00 UTC.
    engine::WallClock::SetFixedOffsetMinutes(-300);
    const std::optional<DateTime> elsewhere = DateTime::FromBinary(binary);
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->ToUniversalTime(), utc) << "the same instant in another zone";
    engine::WallClock::SetFixedOffsetMinutes(std::nullopt);
    EXPECT_FALSE(DateTime::FromBinary(static_cast<int64_t>(0xC000000000000000ull))) << "no such kind";
}
