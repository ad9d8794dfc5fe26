#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine::services {

// One hit of the web-analytics measurement protocol: "screenview" or "event" and its fields.
struct WebHit {
    std::string type;
    std::map<std::string, std::string> fields;
};

// The web-analytics client, local: it keeps the hits it would send. Nothing is kept before it
// was initialised or while the user has opted out.
class WebAnalyticsClient {
public:
    struct Setup {
        std::string trackingId, clientId, product, version;
        bool https = false;
        std::string offlineCacheFile;  // empty: no offline queue
    };
    void Initialize(Setup setup);
    bool Initialized() const;
    const Setup& Settings() const { return setup_; }
    void SetOptOut(bool optOut);
    bool OptOut() const;
    void ScreenView(const std::string& screenName, const std::string& resolution, int colours, const std::string& language);
    void Event(const std::string& category, const std::string& action, const std::string& label);
    // Closes the offline queue's file (the component was switched off).
    void CloseOfflineCache();
    bool OfflineCacheOpen() const;
    std::vector<WebHit> Hits() const;

private:
    void Keep(WebHit hit);

    mutable std::mutex mutex_;
    Setup setup_;
    bool initialized_ = false, optOut_ = false, cacheOpen_ = false;
    std::vector<WebHit> hits_;
};

}  // namespace engine::services
