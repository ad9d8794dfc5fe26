/*
 * Converts between ticks and calendar parts, time zones, a 64-bit binary form and ISO 8601 text.
 * Two helpers map a date to a day count and back, and the parts, the parser and the printer build
 * on them. Zone changes go through UTC with offsets from WallClock, so Local results depend on the
 * device. Input out of range gives nullopt, while a zone shift past either end of the range is
 * clamped.
 */
#include "engine/persist/DateTime.h"

#include <cstdio>

#include "engine/persist/WallClock.h"

namespace engine {
namespace {

// Days since 0001-01-01 of a proleptic Gregorian date (era arithmetic, exact for all years >= 1).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2;
    int64_t era = y / 400;
    int64_t yoe = y - era * 400;
    // (153 * month + 2) / 5 is the number of days before a month counted from March: 0, 31, 61 and
    // so on. For 0001-01-01 doy is 306, and the 306 taken off at the end gives day 0.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;  // 0000-03-01 is day -306 relative to 0001-01-01
}

struct Civil {
    int year, month, day;
};

// Undoes DaysFromCivil. Day 0 gives z 306, yoe 0, doy 306 and mp 10, which is January; the year
// then moves on from 0 to 1.
Civil CivilFromDays(int64_t days) {
    int64_t z = days + 306;
    int64_t era = z / 146097;
    int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
    // spill into the next year.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// A zone shift can leave the range: tick 0 at an offset of +02:00 would be negative in UTC and
// becomes 0.
int64_t ClampTicks(int64_t t) { return t < 0 ? 0 : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t); }

// Reads exactly n digits.
bool Digits(std::string_view s, size_t& pos, int n, int& out) {
    // pos moves on success alone, but out may have changed when this returns false.
    if (pos + n > s.size()) return false;
    out = 0;
    for (int i = 0; i < n; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += n;
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int64_t fractionTicks, DateTimeKind kind) {
    // The order matters: the month is checked before DaysInMonth uses it as an index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    // A second of 60 and an hour of 24 are refused.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (fractionTicks < 0 || fractionTicks >= TicksPerSecond) return std::nullopt;
    int64_t days = DaysFromCivil(year, month, day);
    int64_t ticks = days * TicksPerDay + (hour * 3600LL + minute * 60LL + second) * TicksPerSecond + fractionTicks;
    return DateTime{ticks, kind};
}

DateTime DateTime::UtcNow() { return DateTime{WallClock::UtcNowTicks(), DateTimeKind::Utc}; }

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::ToUniversalTime() const {
    if (kind == DateTimeKind::Utc) return *this;
    // The offset of the instant itself; the local reading is close enough to find it.
    int64_t offset = WallClock::LocalOffsetMinutes(ticks) * 60LL * TicksPerSecond;
    return DateTime{ClampTicks(ticks - offset), DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
    if (kind == DateTimeKind::Local) return *this;
    // An Unspecified time is read as local, so it goes to UTC and back and comes out marked Local.
    DateTime utc = ToUniversalTime();
    int64_t offset = WallClock::LocalOffsetMinutes(utc.ticks) * 60LL * TicksPerSecond;
    return DateTime{ClampTicks(utc.ticks + offset), DateTimeKind::Local};
}

// Negative for an instant before 1601.
int64_t DateTime::ToFileTimeUtc() const { return ToUniversalTime().ticks - FileTimeEpochTicks; }

namespace {
// MaxTicks is below 2^62, which leaves the top two bits for the kind: 0 Unspecified, 1 Utc, 2
// Local. A Local value therefore has the sign bit set and is negative as an int64_t.
constexpr uint64_t kKindShift = 62;
constexpr uint64_t kTicksMask = (uint64_t{1} << kKindShift) - 1;
constexpr uint64_t kLocalKind = uint64_t{2} << kKindShift;
}  // namespace

int64_t DateTime::ToBinary() const {
    if (kind == DateTimeKind::Local) return static_cast<int64_t>(kLocalKind | static_cast<uint64_t>(ToUniversalTime().ticks));
    const uint64_t k = kind == DateTimeKind::Utc ? uint64_t{1} << kKindShift : 0;
    return static_cast<int64_t>(k | static_cast<uint64_t>(ticks));
}

std::optional<DateTime> DateTime::FromBinary(int64_t data) {
    const uint64_t bits = static_cast<uint64_t>(data);
    const int64_t t = static_cast<int64_t>(bits & kTicksMask);
    // 62 bits can hold more than MaxTicks, so larger counts are refused; the mask already rules
    // out negative ones.
    if (t > MaxTicks) return std::nullopt;
    switch (bits >> kKindShift) {
        case 0: return DateTime{t, DateTimeKind::Unspecified};
        case 1: return DateTime{t, DateTimeKind::Utc};
        // The stored instant is shown in the zone of the reading device, so the hour may differ
        // from the one written.
        case 2: return DateTime{t, DateTimeKind::Utc}.ToLocalTime();
        default: return std::nullopt;
    }
}

int DateTime::Year() const { return CivilFromDays(ticks / TicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks / TicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks / TicksPerDay).day; }
int DateTime::Hour() const { return static_cast<int>(ticks % TicksPerDay / (3600 * TicksPerSecond)); }
// A day is a whole number of hours, so the day need not be split off first.
int DateTime::Minute() const { return static_cast<int>(ticks % (3600 * TicksPerSecond) / (60 * TicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>(ticks % (60 * TicksPerSecond) / TicksPerSecond); }
int64_t DateTime::FractionTicks() const { return ticks % TicksPerSecond; }

std::string DateTime::ToIsoString() const {
    Civil c = CivilFromDays(ticks / TicksPerDay);
    char buf[48];
    // The fraction counts ticks, so it needs its leading zeros: 5,000 ticks print as .0005000.
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", c.year, c.month, c.day, Hour(),
                          Minute(), Second(), static_cast<long long>(FractionTicks()));
    std::string text(buf, n);
    if (kind == DateTimeKind::Utc) {
        text += 'Z';
    } else if (kind == DateTimeKind::Local) {
        int offset = WallClock::LocalOffsetMinutes(ToUniversalTime().ticks);
        char sign = offset < 0 ? '-' : '+';
        // The sign is dropped before the split, or both parts would be negative: -90 becomes 90
        // and prints as -01:30.
        if (offset < 0) offset = -offset;
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, offset / 60, offset % 60);
        text += buf;
    }
    return text;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view s) {
    size_t pos = 0;
    int year, month, day, hour = 0, minute = 0, second = 0;
    // Each bounds test stands before the read that moves pos, so a text cut short ends in nullopt.
    if (!Digits(s, pos, 4, year) || pos >= s.size() || s[pos++] != '-' || !Digits(s, pos, 2, month) ||
        pos >= s.size() || s[pos++] != '-' || !Digits(s, pos, 2, day))
        return std::nullopt;
    int64_t fraction = 0;
    if (pos < s.size() && s[pos] == 'T') {
        ++pos;
        if (!Digits(s, pos, 2, hour) || pos >= s.size() || s[pos++] != ':' || !Digits(s, pos, 2, minute)) return std::nullopt;
        if (pos < s.size() && s[pos] == ':') {
            ++pos;
            if (!Digits(s, pos, 2, second)) return std::nullopt;
            if (pos < s.size() && s[pos] == '.') {
                ++pos;
                int count = 0;
                int64_t scale = TicksPerSecond;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                    // Digits past the seventh are below a tick: they are dropped.
                    if (count < 7) {
                        // Each digit weighs a tenth of the one before: ".25" adds 2 * 1,000,000
                        // and 5 * 100,000, which is 2,500,000 ticks.
                        scale /= 10;
                        fraction += (s[pos] - '0') * scale;
                    }
                    ++count;
                    ++pos;
                }
                if (count == 0) return std::nullopt;
            }
        }
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    int64_t offsetTicks = 0;
    if (pos < s.size()) {
        // The zone is also read straight after a bare date, so "2024-01-01Z" is midnight UTC.
        char c = s[pos];
        if (c == 'Z') {
            kind = DateTimeKind::Utc;
            ++pos;
        } else if (c == '+' || c == '-') {
            ++pos;
            int oh, om;
            if (!Digits(s, pos, 2, oh) || pos >= s.size() || s[pos++] != ':' || !Digits(s, pos, 2, om) || oh > 14 || om > 59)
                return std::nullopt;
            // +02:00 is 72,000,000,000 ticks, taken off below to reach UTC: 12:00+02:00 is 10:00Z.
            offsetTicks = (oh * 60LL + om) * 60 * TicksPerSecond * (c == '-' ? -1 : 1);
            kind = DateTimeKind::Local;
        }
    }
    if (pos != s.size()) return std::nullopt;
    auto parsed = FromParts(year, month, day, hour, minute, second, fraction, kind);
    if (!parsed) return std::nullopt;
    if (kind == DateTimeKind::Local) {
        // The text names an instant; show it in this device's zone.
        int64_t utc = parsed->ticks - offsetTicks;
        // Refused here, not clamped as in the zone conversions.
        if (utc < 0 || utc > MaxTicks) return std::nullopt;
        return DateTime{utc, DateTimeKind::Utc}.ToLocalTime();
    }
    return parsed;
}

}  // namespace engine
