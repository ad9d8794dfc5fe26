/*
 * Turns screen views and events into measurement hits and stores them in memory, with one mutex
 * guarding the setup, the flags and the list. ScreenView and Event only fill in the fields of a
 * hit; both hand it to Keep, which drops it or adds the ids from the setup. A hit offered before
 * Initialize is lost, not queued for later.
 */
#include "engine/services/WebAnalytics.h"

namespace engine::services {

void WebAnalyticsClient::Initialize(Setup setup) {
    std::lock_guard lock(mutex_);
    // Must be read before the move below, which leaves the strings of setup unspecified.
    cacheOpen_ = !setup.offlineCacheFile.empty();
    setup_ = std::move(setup);
    initialized_ = true;
}

bool WebAnalyticsClient::Initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void WebAnalyticsClient::SetOptOut(bool optOut) {
    std::lock_guard lock(mutex_);
    optOut_ = optOut;
}

bool WebAnalyticsClient::OptOut() const {
    std::lock_guard lock(mutex_);
    return optOut_;
}

void WebAnalyticsClient::Keep(WebHit hit) {
    std::lock_guard lock(mutex_);
    if (!initialized_ || optOut_) return;
    // The ids are copied into the hit now, so a later Initialize with other ids does not change
    // hits already stored.
    hit.fields["tid"] = setup_.trackingId;
    hit.fields["cid"] = setup_.clientId;
    hits_.push_back(std::move(hit));
}

void WebAnalyticsClient::ScreenView(const std::string& screenName, const std::string& resolution, int colours,
                                    const std::string& language) {
    Keep({"screenview", {{"cd", screenName}, {"sr", resolution}, {"sd", std::to_string(colours) + "-bits"}, {"ul", language}}});
}

void WebAnalyticsClient::Event(const std::string& category, const std::string& action, const std::string& label) {
    Keep({"event", {{"ec", category}, {"ea", action}, {"el", label}}});
}

void WebAnalyticsClient::CloseOfflineCache() {
    std::lock_guard lock(mutex_);
    cacheOpen_ = false;
}

bool WebAnalyticsClient::OfflineCacheOpen() const {
    std::lock_guard lock(mutex_);
    return cacheOpen_;
}

std::vector<WebHit> WebAnalyticsClient::Hits() const {
    std::lock_guard lock(mutex_);
    // Returned by value, so the caller can walk the list without the lock.
    return hits_;
}

}  // namespace engine::services
