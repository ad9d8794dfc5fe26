#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/services/AdNetwork.h"
#include "services/AdTypes.h"

// Mirrors the game's analytics to the second analytics service and fetches that service's remote
// configuration (retried every 3 s, at most 11 times a run). Everything needs the facade's
// EnableByteBrew; ad steps also need "SendRevDataToBB" and the service initialised. Without a
// relay in the scene the static operations send nothing.
class ByteBrewHelper : public engine::Behaviour,
                       public engine::SceneInstance<ByteBrewHelper, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    static constexpr int kMaxRetries = 10;
    int totalInterestitialAds = 0, totalRewardedVideoAds = 0, currentLevelNumber = -1, retryCounter = 0;
    std::string currentLevelType = "Default";

    static bool isByteBrewInitialized();
    static void setRemoteConfigOnSuccess(std::function<void()> action);
    static void logCustomEvent(const std::string& name, const std::string& parameter, const std::string& value);
    static void LogAdShowRequestedData(AdFormats format, const std::string& placement, const std::string& sub, const std::string& tag);
    // A first-network (`first`) or second-network ad step; `info` may be null for steps without revenue.
    static void logAdData(AdStatus status, AdFormats format, const std::string& placement, const std::string& sub,
                          const engine::services::AdInfo* info, bool first);
    void AdWatched(AdFormats format);
    void ResetAds() { totalInterestitialAds = totalRewardedVideoAds = 0; }
    bool RemoteFetched() const { return remoteFetched_; }

    void Awake() override { RegisterInstance(); }
    // At the menu release: initialise the service and fetch its remote configuration.
    void Begin();
    void Update() override;
    void OnDestroy() override { UnregisterInstance(); }

private:
    static ByteBrewHelper* Enabled(bool adStep);
    void FetchRemote();
    engine::Routine RetryFetch();
    std::function<void()> customRemoteValuesMethod;
    bool remoteFetched_ = false, disabledLogged_ = false;
    std::shared_ptr<std::atomic<bool>> fetchDone_ = std::make_shared<std::atomic<bool>>(false);
    engine::RoutineHandle retry_;
};
