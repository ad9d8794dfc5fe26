#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/services/SimulatedService.h"

namespace engine::services {

// One event parameter: an integer, a number or a text.
struct EventParam {
    std::string name;
    std::variant<long long, double, std::string> value;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<EventParam> params;
};

// A remote value read as the getters ask for it; text that does not read as the asked type gives
// nullopt, so the caller keeps its default.
struct RemoteValue {
    std::string text;
    std::optional<long long> AsLong() const;
    std::optional<double> AsDouble() const;
    std::optional<bool> AsBool() const;
};

// The analytics and remote-configuration SDK.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    // `done(available, status)` on the service thread.
    virtual void CheckDependencies(std::function<void(bool, std::string)> done) = 0;
    virtual void SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done) = 0;
    // Fetches the remote values unless the last fetch is younger than `cacheExpirationSeconds`.
    virtual void Fetch(double cacheExpirationSeconds, std::function<void(bool)> done) = 0;
    // Makes the fetched values the active ones; `done(ok, error)`.
    virtual void Activate(std::function<void(bool, std::string)> done) = 0;
    // The active value of a key, else its default, else nothing.
    virtual std::optional<RemoteValue> GetValue(const std::string& key) const = 0;
    virtual void LogEvent(const std::string& name, std::vector<EventParam> params = {}) = 0;
};

// The local back end: events are kept and appended as JSON lines ({"event":..., "params":{...}})
// to `eventsFile` (when set); the remote values come from the JSON object in `remoteConfigFile`
// (a text member is the value as it stands, any other member its JSON text). A missing or broken
// file is one logged error and an empty fetch.
class LocalAnalytics : public IAnalyticsService, public SimulatedService {
public:
    struct Script {
        double latency = 0.1;
        bool dependenciesAvailable = true;
        bool activateFails = false;
        std::string eventsFile;        // empty: events are only kept in memory
        std::string remoteConfigFile;  // empty or missing: nothing remote
    };
    LocalAnalytics() : LocalAnalytics(Script()) {}
    explicit LocalAnalytics(Script script, int seed = 1) : SimulatedService("Analytics", seed), script_(std::move(script)) {}
    Script& Settings() { return script_; }

    void CheckDependencies(std::function<void(bool, std::string)> done) override;
    void SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done) override;
    void Fetch(double cacheExpirationSeconds, std::function<void(bool)> done) override;
    void Activate(std::function<void(bool, std::string)> done) override;
    std::optional<RemoteValue> GetValue(const std::string& key) const override;
    void LogEvent(const std::string& name, std::vector<EventParam> params = {}) override;

    std::vector<AnalyticsEvent> Events() const;
    std::vector<std::string> EventNames() const;
    int FetchesFromFile() const;

private:
    std::map<std::string, std::string> ReadRemoteFile() const;

    Script script_;
    mutable std::mutex valuesMutex_;
    bool writeFailureSaid_ = false;  // under valuesMutex_
    std::map<std::string, std::string> defaults_, fetched_, active_;
    std::optional<int64_t> lastFetchTicks_;
    int fetchesFromFile_ = 0;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace engine::services
