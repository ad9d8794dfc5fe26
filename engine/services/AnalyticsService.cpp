/*
 * Stands in for an analytics and remote-configuration service, using local files. Remote values
 * pass through stages: Fetch reads them from the file into a holding map, Activate copies them
 * into the active map, and GetValue looks there before falling back to the defaults. Until
 * Activate succeeds, fetched values stay invisible to GetValue. Events take a separate path, into
 * memory and optionally a file, under the same mutex as the values.
 */
#include "engine/services/AnalyticsService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/persist/DateTime.h"
#include "engine/persist/WallClock.h"

namespace engine::services {

// The whole text must be consumed: "12" gives 12, while "12.5", "12 " and an empty text give
// nullopt, as does a number too large for long long.
std::optional<long long> RemoteValue::AsLong() const {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> RemoteValue::AsDouble() const {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Letter case is ignored, so "TRUE" reads as true; other words such as "yes" give nullopt.
std::optional<bool> RemoteValue::AsBool() const {
    std::string lower(text);
    // The unsigned char parameter matters: tolower is undefined for negative char values, which
    // non-ASCII bytes can be.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true" || lower == "1") return true;
    if (lower == "false" || lower == "0") return false;
    return std::nullopt;
}

void LocalAnalytics::CheckDependencies(std::function<void(bool, std::string)> done) {
    Record("CheckDependencies");
    // Read now rather than in the answer, so a later change to the settings does not alter a check
    // already under way.
    bool ok = script_.dependenciesAvailable;
    Answer(script_.latency, [done = std::move(done), ok] {
        if (done) done(ok, ok ? "Available" : "UnavailableMissing");
    });
}

// Replaces the whole set instead of merging, and GetValue sees it before done is called.
void LocalAnalytics::SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done) {
    Record("SetDefaults " + std::to_string(defaults.size()));
    {
        std::lock_guard lock(valuesMutex_);
        defaults_ = std::move(defaults);
    }
    Answer(script_.latency, [done = std::move(done)] {
        if (done) done();
    });
}

std::map<std::string, std::string> LocalAnalytics::ReadRemoteFile() const {
    std::map<std::string, std::string> values;
    if (script_.remoteConfigFile.empty()) return values;
    std::ifstream in(script_.remoteConfigFile, std::ios::binary);
    if (!in) return values;  // no remote values published: not an error
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    nlohmann::json doc = bounded_json::Parse(text.str(), &why);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Remote configuration: " + script_.remoteConfigFile + " is not a JSON object" +
                   (why.empty() ? std::string() : " (" + why + ")") + "; nothing fetched");
        return values;
    }
    // Text is stored without its JSON quotes, while dump turns 3 into "3" and true into "true",
    // forms that the RemoteValue getters can read.
    for (auto& [key, value] : doc.items()) values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return values;
}

// Whether the cache is fresh is settled at the call, not when the answer runs. done receives true
// whether the values were cached, read or absent.
void LocalAnalytics::Fetch(double cacheExpirationSeconds, std::function<void(bool)> done) {
    Record("Fetch cacheExpiration=" + std::to_string(static_cast<long long>(cacheExpirationSeconds)));
    const int64_t now = WallClock::UtcNowTicks();
    bool fresh;
    {
        std::lock_guard lock(valuesMutex_);
        // Before the first fetch there is no time stamp, so nothing is fresh. With an expiration
        // of 3600, values fetched 600 seconds ago are kept and the file is not read.
        fresh = lastFetchTicks_ &&
                now - *lastFetchTicks_ < static_cast<int64_t>(cacheExpirationSeconds * DateTime::TicksPerSecond);
    }
    Answer(script_.latency, [this, done = std::move(done), fresh, now] {
        if (!fresh) {
            // Read before taking the lock, so GetValue and LogEvent do not wait on the disk.
            auto values = ReadRemoteFile();
            std::lock_guard lock(valuesMutex_);
            fetched_ = std::move(values);
            lastFetchTicks_ = now;
            ++fetchesFromFile_;
        }
        if (done) done(true);
    });
}

void LocalAnalytics::Activate(std::function<void(bool, std::string)> done) {
    Record("Activate");
    bool fails = script_.activateFails;
    Answer(script_.latency, [this, done = std::move(done), fails] {
        if (!fails) {
            std::lock_guard lock(valuesMutex_);
            // Merges over the active values: a key missing from the latest fetch keeps the value
            // activated earlier.
            for (auto& [k, v] : fetched_) active_[k] = v;
        }
        if (done) done(!fails, fails ? "Activation failed" : "");
    });
}

std::optional<RemoteValue> LocalAnalytics::GetValue(const std::string& key) const {
    std::lock_guard lock(valuesMutex_);
    if (auto it = active_.find(key); it != active_.end()) return RemoteValue{it->second};
    if (auto it = defaults_.find(key); it != defaults_.end()) return RemoteValue{it->second};
    return std::nullopt;
}

// The JSON line is built before the lock is taken and before params is moved into the event list;
// ordered_json keeps the members in the order they were added.
void LocalAnalytics::LogEvent(const std::string& name, std::vector<EventParam> params) {
    Record("LogEvent " + name);
    nlohmann::ordered_json line;
    line["event"] = name;
    // Made an object explicitly, so an event without parameters writes {} and not null.
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const EventParam& param : params) std::visit([&](const auto& v) { p[param.name] = v; }, param.value);
    line["params"] = p;
    // Held through the file write as well, so lines from several threads stay whole and follow the
    // order of events_.
    std::lock_guard lock(valuesMutex_);
    events_.push_back({name, std::move(params)});
    if (script_.eventsFile.empty()) return;
    std::ofstream out(script_.eventsFile, std::ios::app | std::ios::binary);
    if (out) out << line.dump() << '\n';
    // Forces buffered text out, so a write error shows in the stream state tested next.
    out.flush();
    if (!out && !writeFailureSaid_) {
        // Said once: every later event would fail the same way.
        writeFailureSaid_ = true;
        Log::Error("Analytics: events cannot be written to " + script_.eventsFile + "; they are kept in memory only");
    }
}

// Returns a copy, so the caller can walk it while other threads log.
std::vector<AnalyticsEvent> LocalAnalytics::Events() const {
    std::lock_guard lock(valuesMutex_);
    return events_;
}

std::vector<std::string> LocalAnalytics::EventNames() const {
    std::lock_guard lock(valuesMutex_);
    std::vector<std::string> names;
    for (auto& e : events_) names.push_back(e.name);
    return names;
}

int LocalAnalytics::FetchesFromFile() const {
    std::lock_guard lock(valuesMutex_);
    return fetchesFromFile_;
}

}  // namespace engine::services
