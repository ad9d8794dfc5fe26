#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/Secret.h"
#include "engine/services/SimulatedService.h"

namespace engine::services {

// One ad revenue as the attribution service records it.
struct AdRevenueRecord {
    std::string monetizationNetwork, mediationNetwork, currency;
    double revenue = 0;
    std::map<std::string, std::string> parameters;
};

// The attribution SDK: started with the account key, it answers once with the install's
// conversion data (a JSON object text) and then records ad revenues and events.
class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    // `personalisedAds` false: the user gave no consent for data usage or ad personalisation.
    virtual void Start(const Secret& accountKey, const std::string& appId, bool personalisedAds,
                       std::function<void(const std::string& conversionJson)> conversion,
                       std::function<void(const std::string& error)> conversionFailed) = 0;
    virtual void LogAdRevenue(AdRevenueRecord record) = 0;
    virtual void SendEvent(const std::string& name, std::map<std::string, std::string> parameters) = 0;
};

// A text member of a conversion-data object; "Unknown" when missing or unreadable.
std::string ConversionField(const std::string& conversionJson, const std::string& key);

class SimulatedAttribution : public IAttributionService, public SimulatedService {
public:
    struct Script {
        double conversionLatency = 1.0;
        bool silent = false;     // the conversion data never arrives
        std::string error;       // the conversion data fails with this text
        std::string conversionJson = R"({"af_status":"Organic"})";
    };
    struct Event {
        std::string name;
        std::map<std::string, std::string> parameters;
    };
    SimulatedAttribution() : SimulatedAttribution(Script()) {}
    explicit SimulatedAttribution(Script script, int seed = 1) : SimulatedService("Attribution", seed), script_(std::move(script)) {}
    Script& Settings() { return script_; }

    void Start(const Secret& accountKey, const std::string& appId, bool personalisedAds,
               std::function<void(const std::string&)> conversion, std::function<void(const std::string&)> conversionFailed) override;
    void LogAdRevenue(AdRevenueRecord record) override;
    void SendEvent(const std::string& name, std::map<std::string, std::string> parameters) override;

    // What reached the service so far (copies taken under the lock).
    std::vector<AdRevenueRecord> Revenues() const;
    std::vector<Event> Events() const;
    bool StartedWithKey(const std::string& key) const;
    bool PersonalisedAds() const;

private:
    Script script_;
    mutable std::mutex dataMutex_;
    std::string key_;
    bool personalised_ = true;
    std::vector<AdRevenueRecord> revenues_;
    std::vector<Event> events_;
};

}  // namespace engine::services
