/*
 * Turns duration text into a signed tick count, or nullopt at the first part that does not fit.
 * The text is cut down from the outside in: spaces, sign, days, then the colon-separated parts and
 * the fraction of the last one. Digits converts each numeric part, and range checks follow once
 * all parts are read.
 */
#include "engine/persist/TimeSpan.h"

#include <charconv>
#include <vector>

#include "engine/persist/DateTime.h"

namespace engine {
namespace {

std::optional<int64_t> Digits(std::string_view part) {
    // The cap of nine characters bounds the value well within int64. The end check further down
    // refuses a part with a tail, such as "5x".
    if (part.empty() || part.size() > 9) return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int64_t> ParseTimeSpanTicks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && text.front() == '-') negative = true, text.remove_prefix(1);
    int64_t days = 0;
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // A dot is a day separator only before the first colon: in "1.02:03:04.5" the first dot ends
    // the days and the second starts the fraction.
    if (const size_t dot = text.find('.'); dot != std::string_view::npos && dot < colon) {
        std::optional<int64_t> d = Digits(text.substr(0, dot));
        if (!d) return std::nullopt;
        days = *d;
        text.remove_prefix(dot + 1);
    }
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t next = text.find(':', at);
        parts.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    int64_t fraction = 0;
    // Only a three-part text may have a fraction; in "1:30.5" the dot stays in the minutes and
    // Digits refuses it.
    if (parts.size() == 3) {
        if (const size_t dot = parts[2].find('.'); dot != std::string_view::npos) {
            std::string_view f = parts[2].substr(dot + 1);
            if (f.empty() || f.size() > 7) return std::nullopt;
            std::optional<int64_t> v = Digits(f);
            if (!v) return std::nullopt;
            fraction = *v;
            // Pads to seven digits, so ".5" becomes 5000000 ticks and not 5.
            for (size_t i = f.size(); i < 7; ++i) fraction *= 10;
            parts[2] = parts[2].substr(0, dot);
        }
    }
    std::optional<int64_t> h = Digits(parts[0]), m = Digits(parts[1]), s = parts.size() == 3 ? Digits(parts[2]) : std::optional<int64_t>(0);
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    // The sign is applied last, so it covers days and fraction too: "-0:00:01.5" gives -15000000.
    const int64_t ticks = ((days * 86'400 + *h * 3600 + *m * 60 + *s) * DateTime::TicksPerSecond) + fraction;
    return negative ? -ticks : ticks;
}

}  // namespace engine
