#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/SimulatedService.h"

namespace engine::services {

// The second analytics SDK: initialise, custom events with text parameters, ad tracking, and a
// remote configuration of its own that an update fetches.
class ISecondAnalytics {
public:
    virtual ~ISecondAnalytics() = default;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void CustomEvent(const std::string& name, std::map<std::string, std::string> parameters) = 0;
    // kind: "Banner", "Interstitial" or "Reward"; the placement's name.
    virtual void TrackAd(const std::string& kind, const std::string& placement) = 0;
    // The fetched values are readable by the time `done` runs; an empty function is accepted.
    virtual void UpdateRemoteConfig(std::function<void()> done) = 0;
    // No value means the key is absent, which differs from a key with empty text.
    virtual std::optional<std::string> RemoteValue(const std::string& key) const = 0;
};

class LocalSecondAnalytics : public ISecondAnalytics, public SimulatedService {
public:
    // Latencies are in seconds on the service's clock. The defaults finish initialising after 0.5
    // and fetch after 0.3.
    struct Script {
        double initLatency = 0.5, fetchLatency = 0.3;
        bool neverReady = false;  // initialisation never finishes
        std::map<std::string, std::string> remote;
    };
    struct Event {
        std::string name;
        std::map<std::string, std::string> parameters;
    };
    LocalSecondAnalytics() : LocalSecondAnalytics(Script()) {}
    explicit LocalSecondAnalytics(Script script, int seed = 1) : SimulatedService("SecondAnalytics", seed), script_(std::move(script)) {}
    // A live reference: each call reads the script anew, so changes apply from the next call on,
    // not to answers already queued.
    Script& Settings() { return script_; }

    void Initialize() override;
    bool IsInitialized() const override;
    void CustomEvent(const std::string& name, std::map<std::string, std::string> parameters) override;
    void TrackAd(const std::string& kind, const std::string& placement) override;
    void UpdateRemoteConfig(std::function<void()> done) override;
    std::optional<std::string> RemoteValue(const std::string& key) const override;

    std::vector<Event> Events() const;

private:
    Script script_;
    // Guards the members below. The base class has its own mutex for the log and the queue.
    mutable std::mutex dataMutex_;
    // The first marks that Initialize was called, the second that its answer has arrived.
    bool initializing_ = false, initialized_ = false;
    // Empty until the first update is delivered, even if the script already holds values.
    std::map<std::string, std::string> active_;
    std::vector<Event> events_;
};

}  // namespace engine::services
