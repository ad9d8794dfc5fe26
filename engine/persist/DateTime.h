#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind { Unspecified, Utc, Local };

// A calendar date and time of day in 100 ns ticks since 0001-01-01T00:00:00, in its own scale:
// UTC for Utc, the device's zone for Local, unknown for Unspecified.
struct DateTime {
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = TicksPerSecond * 86'400;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;   // 9999-12-31T23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    static constexpr int64_t FileTimeEpochTicks = 504'911'232'000'000'000;  // 1601-01-01

    // Nullopt when a part is out of range.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int64_t fractionTicks = 0,
                                             DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime UtcNow();
    static DateTime Now();

    // Unspecified times count as local, as they would on the device that wrote them.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    // Ticks since 1601-01-01 UTC.
    int64_t ToFileTimeUtc() const;
    // The 64-bit binary form: the kind in the top two bits over the ticks; a local time is kept
    // as its UTC instant, so it reads back right in any zone. FromBinary gives nullopt for a
    // value no ToBinary makes.
    int64_t ToBinary() const;
    static std::optional<DateTime> FromBinary(int64_t data);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int64_t FractionTicks() const;

    // ISO 8601 with seven fractional digits: "Z" after a UTC time, the UTC offset after a local
    // time, nothing after an unspecified one.
    std::string ToIsoString() const;
    // Accepts yyyy-MM-dd, optionally followed by THH:mm[:ss[.f...]] and Z or an offset +hh:mm.
    // A time with an offset becomes local; with Z, UTC; without either, unspecified.
    static std::optional<DateTime> ParseIso(std::string_view text);

    bool operator==(const DateTime&) const = default;
};

}  // namespace engine
