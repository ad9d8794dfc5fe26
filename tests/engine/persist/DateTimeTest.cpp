/*
 * Checks the text form, zone handling and file time of DateTime, whose ticks are 100 ns long.
 * Local values depend on the offset in WallClock, so the fixture fixes it before a test and the
 * expected texts hold on a machine in whatever zone.
 */
#include "engine/persist/DateTime.h"

#include <gtest/gtest.h>

#include "engine/persist/WallClock.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::WallClock;

namespace {

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override { WallClock::SetFixedOffsetMinutes(180); }  // a zone at UTC+03:00
    // The offset and the time source are static state and would leak into later tests. The source
    // may also refer to a local variable of the test body, which is gone by now.
    void TearDown() override {
        WallClock::SetFixedOffsetMinutes(std::nullopt);
        WallClock::SetNowSource(nullptr);
    }
};

}  // namespace

TEST_F(DateTimeTest, IsoTextHasSevenFractionalDigitsAndTheKindsSuffix) {
    struct Case {
        DateTime value;
        const char* text;
    };
    // The seventh part counts ticks, so 5 is written as .0000005. Utc gives Z, Local the zone's
    // offset, and a date without a kind no suffix.
    const Case cases[] = {
        {*DateTime::FromParts(2024, 2, 29, 13, 45, 30, 1234567, DateTimeKind::Utc), "2024-02-29T13:45:30.1234567Z"},
        {*DateTime::FromParts(2024, 2, 29, 13, 45, 30, 5, DateTimeKind::Local), "2024-02-29T13:45:30.0000005+03:00"},
        {*DateTime::FromParts(1, 1, 1), "0001-01-01T00:00:00.0000000"},
        {DateTime{DateTime::MaxTicks, DateTimeKind::Utc}, "9999-12-31T23:59:59.9999999Z"},
        {DateTime{DateTime::UnixEpochTicks, DateTimeKind::Utc}, "1970-01-01T00:00:00.0000000Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToIsoString(), c.text);
        auto back = DateTime::ParseIso(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.value) << c.text;
    }
}

TEST_F(DateTimeTest, NegativeOffsetsAreWrittenWithTheirSign) {
    // That is -270 minutes. Division gives -4 hours and -30 minutes, but the text carries one sign
    // in front: -04:30.
    WallClock::SetFixedOffsetMinutes(-(4 * 60 + 30));
    auto local = *DateTime::FromParts(2020, 1, 2, 3, 4, 5, 0, DateTimeKind::Local);
    EXPECT_EQ(local.ToIsoString(), "2020-01-02T03:04:05.0000000-04:30");
}

TEST_F(DateTimeTest, TextWithAnOffsetIsShownInTheDevicesZone) {
    // 10:00 at UTC+01:00 is 09:00 UTC, 12:00 here.
    auto parsed = DateTime::ParseIso("2021-06-01T10:00:00.0000000+01:00");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->kind, DateTimeKind::Local);
    EXPECT_EQ(parsed->Hour(), 12);
    EXPECT_EQ(parsed->ToUniversalTime().Hour(), 9);
    auto shortForm = DateTime::ParseIso("2021-06-01T10:00");
    ASSERT_TRUE(shortForm);
    // Seconds may be left out. With no offset in the text there is no zone to convert from, so the
    // kind stays Unspecified.
    EXPECT_EQ(shortForm->Minute(), 0);
    EXPECT_EQ(shortForm->kind, DateTimeKind::Unspecified);
}

TEST_F(DateTimeTest, MalformedOrOutOfRangeTextsAreRejected) {
    // 2021 has no 29 February, years start at 1 and offset hours need two digits. The last text is
    // well formed, but in UTC it falls in the year 10000, past the greatest tick.
    for (const char* text : {"", "2021", "2021-13-01", "2021-02-29", "2021-01-01T24:00:00", "2021-01-01T10:00:00.",
                             "2021-01-01T10:00:00Zjunk", "2021-01-01T10:00:00+1:00", "0000-01-01", "2021-01-01 10:00",
                             "9999-12-31T23:59:59-01:00"})
        EXPECT_FALSE(DateTime::ParseIso(text)) << text;
}

TEST_F(DateTimeTest, NowComesFromTheWallClockAndFileTimeCountsFrom1601) {
    auto instant = *DateTime::FromParts(2023, 5, 6, 7, 8, 9, 0, DateTimeKind::Utc);
    // The source delivers UTC ticks; Now adds the fixture's three hours, so 7 becomes 10.
    WallClock::SetNowSource([&] { return instant.ticks; });
    EXPECT_EQ(DateTime::UtcNow(), instant);
    EXPECT_EQ(DateTime::Now().Hour(), 10);
    EXPECT_EQ(DateTime::Now().kind, DateTimeKind::Local);
    // 2023-05-06T07:08:09Z as file time.
    EXPECT_EQ(instant.ToFileTimeUtc(), 133278304890000000LL);
    // The local value reads 10:08:09 and has to be taken back to UTC first; otherwise the file
    // time would be three hours too high.
    EXPECT_EQ(DateTime::Now().ToFileTimeUtc(), instant.ToFileTimeUtc());
}
