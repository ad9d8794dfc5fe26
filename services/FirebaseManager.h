#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/services/AdNetwork.h"
#include "services/AdTypes.h"
#include "services/Inbox.h"

// The game's side of the analytics and remote-configuration service: start-up chain, defaults,
// fetch and activation, the remote getters, and every analytics event of the game. One per World,
// made on first use; the service's answers continue on the main thread (the facade drains them).
class FirebaseManager : public engine::WorldModule {
public:
    static FirebaseManager& Instance();
    FirebaseManager();

    static constexpr const char* kDefaultLtvJson =
        "{\"ltvjson\":{\"AdLTV_OneDay_Top10Percent\":0.035131999931763858,\"AdLTV_OneDay_Top20Percent\":0.013849999872036278,"
        "\"AdLTV_OneDay_Top30Percent\":0.0071549999993294477,\"AdLTV_OneDay_Top40Percent\":0.0039739999629091471,"
        "\"AdLTV_OneDay_Top50Percent\":0.0024639999028295279}}";
    static constexpr double kFetchCacheSeconds = 12 * 3600.0;
    // Network tags sent as "AdPlatform" and the first network's vendor name of "ad_platform".
    static constexpr const char* kFirstNetworkTag = "FN";
    static constexpr const char* kSecondNetworkTag = "SN";
    static constexpr const char* kFirstNetworkVendor = "FirstNetworkMediation";

    std::map<std::string, std::string> defaults;
    std::function<void(std::map<std::string, std::string>&)> customRemoteValuesFuntion;
    std::function<void()> setGameLogicRemoteValuesFuntion;
    bool FirebaseOkToUse = false;
    int currentLevelNumber = -1;
    std::string currentLevelType = "Default", currentLevelStatus = "Default";
    bool logAdRequests = false, logBannerAdData = false;
    bool canCallStartUpScene = true;
    std::string AdsJson;
    bool EnableNativeAds = false, DisableSDKOnLowMemory = false, SendRevDataToBB = false;
    std::string LTVjson = kDefaultLtvJson;
    double LtvDay1Top10 = 0, LtvDay1Top20 = 0, LtvDay1Top30 = 0, LtvDay1Top40 = 0, LtvDay1Top50 = 0;
    // The quality adjuster's "current quality is Poor", when an adjuster exists.
    std::function<bool()> qualityIsPoor;

    void InitializeFirebase();
    // Main thread: runs the service's answers that arrived since the last call.
    void DrainMainThread() { inbox_->Drain(); }
    bool RemoteValuesApplied() const { return remoteApplied_; }

    void logEvent(const std::string& name);
    void logEventWithIntValueParameter(const std::string& name, const std::string& parameter, int value);
    void LogEventWithStringValueParameter(const std::string& name, const std::string& parameter, const std::string& value);
    void logAdmobData(AdStatus status, AdFormats format, Placeholders placement, const std::string& sub,
                      const engine::services::AdInfo* data);
    void logMaxAdData(AdStatus status, AdFormats format, Placeholders placement, const std::string& sub,
                      const engine::services::AdInfo* info);
    void LogAdShowRequestedData(AdFormats format, Placeholders placement, const std::string& sub, const std::string& tag);
    void LogImpression(const engine::services::AdInfo& info, const std::string& formatText);
    // Sends the threshold event of every threshold in (previous, total], lowest first.
    void SendThresholdEvents(double previous, double total, const std::string& format);

    long long GetRemoteLong(const std::string& key, long long defaultValue);
    bool GetRemoteValueBool(const std::string& key, bool defaultValue);
    double GetRemoteValueDouble(const std::string& key, double defaultValue);
    std::string GetRemoteValueString(const std::string& key, const std::string& defaultValue);
    void setFirebaseRemoteValuesGameLogicFN(std::function<void(std::map<std::string, std::string>&)> filler,
                                            std::function<void()> callback);

    bool isQualityPoor() const;
    bool isFirebaseOkToUse() const { return FirebaseOkToUse; }
    // Parses a threshold text; false (thresholds unchanged) when it does not read.
    bool ParseLtv(const std::string& text);

private:
    void OnDependencies(bool available, const std::string& status);
    void ApplyRemoteValues();
    bool CanSendAdStep() const;
    template <class T, class Read>
    T Remote(const std::string& key, T defaultValue, Read read);

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    bool remoteApplied_ = false;
};
