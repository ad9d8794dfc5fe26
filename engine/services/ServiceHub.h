#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AttributionService.h"
#include "engine/services/ConsentService.h"
#include "engine/services/Notifications.h"
#include "engine/services/WebAnalytics.h"
#include "engine/services/SecondAnalytics.h"
#include "engine/services/StoreService.h"

namespace engine::services {

// The outside services of the current World: the two ad networks, consent, analytics with remote
// configuration, attribution, the second analytics service, the store's update and review flows,
// local notifications and the platform toast. At the start of every frame the back ends deliver the
// answers that fell due (on their own threads); the game's managers drain what the callbacks left
// for them in their frame updates. A test reaches the back ends here to script them.
class ServiceHub : public WorldModule {
public:
    // With data-folder files on (the executable turns them on; tests stay file-free unless they
    // ask), analytics appends "analytics_events.jsonl" to and reads "remote_config.json" from the
    // data folder (Application::PersistentDataPath) of the moment the hub is made.
    static constexpr const char* kEventsFile = "analytics_events.jsonl";
    static constexpr const char* kRemoteConfigFile = "remote_config.json";

    ServiceHub();
    ~ServiceHub() override;
    static ServiceHub& Get();  // the current World's
    static void UseDataFolderFiles(bool on);
    static bool DataFolderFiles();

    SimulatedAdNetwork& FirstNetwork() { return *first_; }
    SimulatedAdNetwork& SecondNetwork() { return *second_; }
    SimulatedConsent& Consent() { return *consent_; }
    LocalAnalytics& Analytics() { return *analytics_; }
    // The engine's own analytics (custom events only) and the web-analytics client.
    LocalAnalytics& EngineAnalytics() { return *engineAnalytics_; }
    WebAnalyticsClient& WebAnalytics() { return webAnalytics_; }
    SimulatedAttribution& Attribution() { return *attribution_; }
    LocalSecondAnalytics& SecondAnalytics() { return *secondAnalytics_; }
    SimulatedStore& Store() { return *store_; }
    LocalNotifications& Notifications() { return notifications_; }

    // A short platform message; headless it is only recorded.
    void ShowToast(const std::string& text);
    std::vector<std::string> Toasts() const;

    // Delivers what is due at `now` (the hub calls it with the unscaled time each frame).
    void Advance(double now);
    void OnPhase(FramePhase phase) override;

private:
    std::unique_ptr<SimulatedAdNetwork> first_, second_;
    std::unique_ptr<SimulatedConsent> consent_;
    std::unique_ptr<LocalAnalytics> analytics_, engineAnalytics_;
    WebAnalyticsClient webAnalytics_;
    std::unique_ptr<SimulatedAttribution> attribution_;
    std::unique_ptr<LocalSecondAnalytics> secondAnalytics_;
    std::unique_ptr<SimulatedStore> store_;
    LocalNotifications notifications_;
    mutable std::mutex toastMutex_;
    std::vector<std::string> toasts_;
};

}  // namespace engine::services
