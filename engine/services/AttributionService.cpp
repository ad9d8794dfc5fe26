/*
 * Simulates an attribution service and reads fields out of its conversion data. Start keeps the
 * key and consent flag, then queues one answer through the base class; that answer later runs on
 * the service thread and calls either the failure or the conversion callback. Revenues and events
 * are stored as they arrive, whether or not Start was called. One mutex guards all of this state,
 * and the query methods read it under the same lock.
 */
#include "engine/services/AttributionService.h"

#include <nlohmann/json.hpp>

namespace engine::services {

// The non-throwing parse turns malformed text into a value that is not an object, so it takes the
// same "Unknown" path as an array. With {"af_status":"Organic"}, the key "af_status" gives
// "Organic"; a number under that key would give "Unknown".
std::string ConversionField(const std::string& conversionJson, const std::string& key) {
    const nlohmann::json data = nlohmann::json::parse(conversionJson, nullptr, false);
    if (!data.is_object()) return "Unknown";
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string("Unknown");
}

void SimulatedAttribution::Start(const Secret& accountKey, const std::string& appId, bool personalisedAds,
                                 std::function<void(const std::string&)> conversion,
                                 std::function<void(const std::string&)> conversionFailed) {
    // The key is kept for the hand-over only; the request log shows it masked.
    Record("Start " + appId + " key " + std::string(Secret::Masked()) + (personalisedAds ? "" : " no consent"));
    {
        std::lock_guard lock(dataMutex_);
        key_ = accountKey.Reveal();
        personalised_ = personalisedAds;
    }
    // A silent script queues nothing, so neither callback runs, but the key and consent flag are
    // already stored.
    if (script_.silent) return;
    // The outcome is copied here, so script changes made before the answer falls due affect later
    // calls only.
    Answer(script_.conversionLatency, [error = script_.error, json = script_.conversionJson, conversion = std::move(conversion),
                                       failed = std::move(conversionFailed)] {
        if (!error.empty()) {
            if (failed) failed(error);
        } else if (conversion) {
            conversion(json);
        }
    });
}

void SimulatedAttribution::LogAdRevenue(AdRevenueRecord record) {
    // Recorded first, because the record is moved from below.
    Record("Revenue " + record.mediationNetwork);
    std::lock_guard lock(dataMutex_);
    revenues_.push_back(std::move(record));
}

void SimulatedAttribution::SendEvent(const std::string& name, std::map<std::string, std::string> parameters) {
    Record("Event " + name);
    std::lock_guard lock(dataMutex_);
    events_.push_back({name, std::move(parameters)});
}

std::vector<AdRevenueRecord> SimulatedAttribution::Revenues() const {
    std::lock_guard lock(dataMutex_);
    return revenues_;
}

std::vector<SimulatedAttribution::Event> SimulatedAttribution::Events() const {
    std::lock_guard lock(dataMutex_);
    return events_;
}

bool SimulatedAttribution::StartedWithKey(const std::string& key) const {
    std::lock_guard lock(dataMutex_);
    // An empty key matches nothing, so the result is false before Start.
    return !key_.empty() && key_ == key;
}

bool SimulatedAttribution::PersonalisedAds() const {
    std::lock_guard lock(dataMutex_);
    return personalised_;
}

}  // namespace engine::services
