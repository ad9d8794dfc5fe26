#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

// The web-analytics wrapper: a client id, a screen view per loaded scene and the device
// information once. Only for the users the analytics manager's per-user switch picked, and never
// for a user who refused consent or opted out. The first survives scene loads; a later one
// removes its object.
class Analytics : public engine::Behaviour,
                  public engine::SceneInstance<Analytics, engine::Registration::FirstWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr const char* disableAnalyticsByUserOptOutPrefKey = "GoogleUniversalAnalytics_optOut";
    static constexpr const char* clientIdPrefKey = "GoogleUniversalAnalytics_clientID";
    static constexpr const char* systemInfoPrefKey = "GoogleUniversalAnalytics_SystemInfo_since_v002";

    std::string trackingID = "UA-XXXXXXX-Y";
    std::string newLevelAnalyticsEventPrefix = "level-";
    bool useHTTPS = false, useOfflineCache = true;
    std::string sceneName;
    std::string offlineCacheFileName = "GUA-offline-queue.dat";
    std::string productName = "City", appVersion = "1.0";

    // A screen-view hit for this screen name, when the wrapper runs.
    static void changeScreen(const std::string& name);
    static void setPlayerPref_disableAnalyticsByUserOptOut(bool value);
    // Seconds since 1970-01-01 UTC.
    static int getPOSIXTime();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Whether this user may be reported now (the per-user switch on, consent not refused).
    static bool Reportable();
    static std::string NewClientId();
    void SendScreenView(const std::string& screen) const;
    void SendSystemInfo() const;
    // The start after the consent question is settled: client, first screen, device information.
    void Begin();
    int sceneLoadedSlot_ = 0;
    bool waitingForConsent_ = false;
};
