#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/persist/DateTime.h"
#include "engine/services/AdNetwork.h"
#include "services/Inbox.h"

// Takes over the start-up once its start flag is raised: starts the first and then the second ad
// network (told the user's consent), preloads, decides on an app-open ad at launch, and releases
// the held menu exactly once (after the launch ad, after any failure, or maxWaitToShowOpenAd
// seconds after it started). Later it shows resume app-open ads, at most one per resume. App-open
// ads come from the network the "OpenAds" block names (1: the first, anything else the second).
class OpenAdsManager : public engine::Behaviour,
                       public engine::SceneInstance<OpenAdsManager, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    bool preLoadOpenAd = false, ShowInterestitialOnResume = false;
    bool AdmobSDKInitted = false, MaxSDKInitted = false, AdLoadCallSentForMax = false, AdLoadCallSentForAdmob = false;
    bool shouldSetMainMenu = false, mainMenuSet = false, ShowOpenAd = false, loadOpenAdsForPreloading = false, isStartOpenAd = false,
         isShowingOpenAd = false, TimerOverForOpenAdToShow = false, logOnce = false, backdropShown = false;
    std::string menuCallingPlace = "Default";
    int OpenAdFailedCounter = 0;
    engine::DateTime loadTime{};

    void RaiseStartFlag() { StartOpenAdLogic = true; }
    bool Started() const { return started_; }
    // The facade's focus handling: a resume app-open ad when the rules allow one.
    void checkForOpenAdsOnStateChanged(bool focus);
    void ShowResumeAd() { checkForOpenAdsOnStateChanged(true); }
    // The launch rule: start count at least "LaunchOpenAdSessionNumber" and "ShowOnLaunch" on.
    bool shouldShowOpenAdsOnStartUpBasedOnSessionNumber() const;
    // Strictly more than 30 s since the last full-screen ad, the open-ad pause off, and the start
    // count at least "ResumeOpenAdSessionNumber".
    bool ResumeRuleHolds() const;
    void LoadOpenAds(bool isStartUpOpenAd);

    void Awake() override { RegisterInstance(); }
    void Start() override;
    void Update() override;
    void OnDestroy() override { UnregisterInstance(); }

private:
    bool OpenAdOnFirst() const;
    engine::services::SimulatedAdNetwork& OpenAdNetwork() const;
    std::string OpenAdUnit() const;
    bool InStartupScene() const;
    void RequestMenuRelease(const std::string& place);
    void SendStartTimeOnce();
    void InitMaxSDK();
    void InitAdmobSDK();
    void OnNetworkStarted(bool first);
    void LaunchDecision();
    void loadIntersAndRVs();
    void showOpenAds();
    void OnLoaded();
    void OnLoadFailed(const std::string& error);
    void OnClosed();
    void OnShowFailed(const std::string& error);
    void OnPaid(const engine::services::AdInfo& info);
    void AfterOpenAd();
    engine::Routine MaxWait();
    engine::Routine DelayedMenu();

    bool StartOpenAdLogic = false, started_ = false, delayedMenuPending_ = false, resumePending_ = false, preloadsDone_ = false;
    engine::RoutineHandle maxWait_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};
