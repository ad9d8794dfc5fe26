#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/persist/DateTime.h"
#include "engine/services/Secret.h"
#include "engine/services/StoreService.h"
#include "services/AdTypes.h"
#include "services/Banners.h"
#include "services/Inbox.h"

namespace engine {
class AsyncOperation;
class GameObject;
}

// The single entry to ads and analytics: it runs the application's start-up (held menu load,
// start count, consent, analytics, the hand-over to the app-open logic, the menu release), keeps
// the state every ad format shares (current placements, the time gate, the open-ad pause) and
// forwards analytics events. It lives in the start-up scene and survives every scene change.
// Service callbacks never run game logic: they raise one-shot flags or post to the inbox, and the
// frame update does the work on the main thread.
// One ad event held for the attribution and second analytics services until they are ready: a
// show request (network tag) or a revenue (the serving network's information).
struct AdData {
    AdStatus adStatus = AdStatus::ShowAdRequested;
    AdFormats adFormat = AdFormats::Banner;
    Placeholders PlaceholderName = Placeholders::Default;
    std::string SubPlaceholder, network;
    std::optional<engine::services::AdInfo> AdmobData, MaxAdData;
};

class Quillora : public engine::Behaviour,
                 public engine::SceneInstance<Quillora, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    // Instance() before any facade woke: the one of the loaded scenes, registered and marked to
    // survive scene changes. Null when no scene holds one.
    static Quillora* LocateInstance();

    // ---- settings of the scene ----
    std::string sdkVersion = "Quillora_5.1";
    std::string SplashSceneName = "Startup", MainMenuSceneName = "Menu";
    bool EnableByteBrew = false, EnableAppsflyer = true;
    // Handed to the attribution service only; never logged or stored.
    engine::services::Secret attributionKey;
    std::string storeAppId;
    bool EnableLogs = true, DoubleBannerAds = true, EnableNoInternetCheck = false, isChildDirected = false,
         EnableBannerOnInit = false;
    std::string AdmobOpenAdID = "sn-open", AdmobBannerID = "sn-banner", AdmobBigBannerID = "sn-mrec", AdmobInterID = "sn-inter",
                AdmobRVideoID = "sn-rewarded", AdmobRVInterID = "sn-rvinter";
    std::string ApplovinOpenAdID = "fn-open", ApplovinBannerUnitID = "fn-banner", ApplovinBigBannerUnitID = "fn-mrec",
                ApplovoinInterestitialUnitID = "fn-inter", ApplovoinRewardedVideoUnitID = "fn-rewarded";
    engine::Ref<engine::GameObject> NoInternetDialog;

    // ---- remote switches ----
    bool isAdsShow = true, showILikeAdsPanel = true, EnableOpenAds = true, isSkipAdAbTesting = true;

    // ---- settings taken from the placement configuration ----
    bool EnableQualityControl = true, enableFirebaseLogs = true, isTestModeEnabled = false, ShowAdmobOnMaxFailOver = false,
         EnableForceUpdate = true, EnableAdBreak = false, byPassCutomRateUsDialog = true, LogAFExtraEvents = false;
    int UserReviewLevelNo = 3, AdBreakTimer = 60;

    // ---- runtime state ----
    Placeholders Placeholder_Banner = Placeholders::Default, Placeholder_BigBanner = Placeholders::Default,
                 Placeholder_Inter = Placeholders::Default, Placeholder_RV = Placeholders::Default,
                 Placeholder_RVInter = Placeholders::Default, Placeholder_OpenAd = Placeholders::Default;
    std::string banner_subPlaceholder = "Default", Bigbanner_subPlaceholder = "Default", Inter_subPlaceholder = "Default",
                RV_subPlaceholder = "Default", RVInter_subPlaceholder = "Default";
    engine::DateTime lastAdShownTime{}, SDKStartTime{};
    int adTimerInter = 0;
    float maxWaitToShowOpenAd = 10;
    int SDKsessionNumber = 0, UserDayPlayingTheGame = 0;
    std::string currentActiveSceneName;
    bool AdsSDKInitialized = false, SDKInitCallSent = false, runOnce = false, AdShowingAtTheMoment = false,
         isBannerClicked = false, bannerCalledBeforeInit = false, mBannerExpandable = false;
    // Banners hidden for an app-open ad, shown again when it ends.
    bool OpenAdCheck_BannerBeingShown = false, OpenAdCheck_BigBannerBeingShown = false;
    std::function<void()> SDKInitSuccessCallback;
    int FocusCounter = 0;
    double userLevelLTV = 0, previousOnedayAdRevenueCache = 0;

    // ---- operations ----
    // Once per run. The anchors are where the standard banner goes on each network.
    void initQuillora(BannerAnchor secondNetworkAnchor = BannerAnchor::Bottom, BannerAnchor firstNetworkAnchor = BannerAnchor::BottomCenter,
                      bool adaptive = true);
    bool isSDKInitialized() const { return AdsSDKInitialized; }
    bool canShowDoubleBanners() const { return DoubleBannerAds; }
    int getSessionNumber() const { return SDKsessionNumber; }

    bool ShowInterestitial(Placeholders placement, const std::string& subPlaceholder, std::function<void()> interAdClosed = {});
    bool isInterestitialAvailable(Placeholders placement, bool loadIfMissing);
    void showRewardedVideoAds(Placeholders placement, const std::string& subPlaceholder, std::function<void()> completed,
                              std::function<void()> failed);
    bool isRewardedVideoAvailable(Placeholders placement, bool loadIfMissing);

    static void logEvent(std::string_view eventName);
    static void logEventWithIntValueParameter(const std::string& name, const std::string& parameter, int value);
    static void logEventWithStringValueParameter(const std::string& name, const std::string& parameter, const std::string& value);
    // The game's remote defaults and its remote-values callback, handed to the analytics side.
    void setFirebaseRemoteFuntionsForGameLogic(std::function<void(std::map<std::string, std::string>&)> filler,
                                               std::function<void()> callback);
    // The second analytics service's remote-config callback: kept until the relay starts at the
    // menu release, then handed over once.
    void setByteFuntionsForGameLogic(std::function<void()> callback);
    long long getRemoteLong(const std::string& key, long long d);
    bool getRemoteValuebool(const std::string& key, bool d);
    double getValueDouble(const std::string& key, double d);
    std::string getValueString(const std::string& key, const std::string& d);

    // The time gate: strictly more than adTimerInter seconds since the last full-screen ad.
    bool canShowInterBecauseOfTimeCheck() const;
    static bool checkForInternetOnly();
    // True when an ad may go on; offline with the check on it blocks the game with the dialog.
    bool checkForNoInternetDialog();
    void disableNoInternetDialog();
    bool NoInternetDialogShown() const { return noInternetShown_; }
    void _ShowAndroidToastMessage(const std::string& text);

    void pauseOpenAdsTemporarily();
    void enableOpenAdsWhichWereTemporarilyPaused();
    bool getIfOpenAdsArePaused() const { return pauseOpenAds_; }
    bool isOpenAdsPaused() const { return pauseOpenAds_; }

    void ATTStatusRecieved(int status);
    void StartFirebaseInitializations() { startFirebaseInitialization_->store(true); }
    void setSDKInitCallback(std::function<void()> action) { SDKInitSuccessCallback = std::move(action); }
    // Any thread: keeps the revenue; the next frame update adds it to the lifetime total.
    static void updateUserLevelLTV(double revenue, const std::string& format);

    // Debug log ("Quillora: " + text) while logging is on.
    static void log(const std::string& text);
    static void LogException(const std::string& text, const std::string& exception);

    // ---- banners and MREC (hidden on both networks; shown on the one the configuration names) ----
    void ShowBanner(Placeholders placement, const std::string& subPlaceholder, BannerSize size = BannerSize::Standard,
                    BannerAnchor secondNetworkAnchor = BannerAnchor::Bottom, BannerAnchor firstNetworkAnchor = BannerAnchor::BottomCenter,
                    bool collapsible = false);
    void showBigBanner(Placeholders placement, const std::string& subPlaceholder, BannerAnchor secondNetworkAnchor = BannerAnchor::BottomLeft,
                       BannerAnchor firstNetworkAnchor = BannerAnchor::BottomLeft);
    void hideBanner();
    void hideBigBanner();
    // A standard banner is on screen on either network.
    bool bannerBeingShown() const;
    bool BigbannerBeingShown() const;
    void HideBannersForOpenAd();
    void ReshowBannersAfterOpenAd();

    // ---- rewarded interstitial ----
    void showRVInter(Placeholders placement, const std::string& subPlaceholder, std::function<void()> completed,
                     std::function<void()> failed);
    bool isRewardedInterestitialAvailble() const;
    void enabelRVInterAds();

    // ---- the ad event buffer and the attribution-ready gate ----
    // At most this many records wait; the oldest goes first when it is full.
    static constexpr size_t kMaxBufferedAdData = 256;
    std::vector<AdData> adDataList;
    bool AttributionGateOpen() const;
    void setBufferDataObjs(AdData data);
    void pushBufferData();
    // Sends a show request, or buffers it while the gate is closed.
    void SendShowRequest(AdFormats format, Placeholders placement, const std::string& sub, const std::string& tag);
    // Sends a paid ad's revenue and ad step (first network: `first`), or buffers it.
    void SendPaid(AdFormats format, Placeholders placement, const std::string& sub, const engine::services::AdInfo& info, bool first);

    // ---- update check, review hooks, ad break ----
    void startCheckingForAnUpdate();
    void setUserReviewValue(int value);
    int getUserReviewValue() const;
    void openReviewDialogByGoogle() { flg_openGoogleReviewDialog = true; }
    bool ShowRateUsDialog(int level);
    engine::Ref<engine::GameObject> RateUsDialog;
    void setAdBreakCallBack(std::function<void()> action, bool runOnlyOnce);
    void stopAdBreakLogic();
    bool flg_openGoogleReviewDialog = false;

    // ---- used by the other managers of the ads side ----
    void StartOpenAdLogic(const std::string& text);
    void startFirebaseBackupCoroutine();
    void setMainmenuScene(const std::string& place);
    void LogGameStartTimeOfTheDay();
    int CalculateDaysPlayingGame();
    // Switches the second network's units to its test units (test mode after the remote values).
    void UseTestUnits();
    // The not-initialised stop of a show request: false with a logged error.
    bool RequireInitialized() const;
    static std::string TimeOfDaySlot(int localHour);

    // The plain event names sent so far, oldest first.
    const std::vector<std::string>& SentEvents() const { return sentEvents_; }
    bool ConsentFailSafeApplied() const { return consentFailSafeApplied_->load(); }
    // The start-up's consent step is over (answered, not needed, failed, offline, or given up).
    bool ConsentSettled() const { return consentSettled_->load(); }
    bool MenuLoadHeld() const { return heldMenuLoad_ != nullptr; }
    // While it answers true the held menu load stays held when the start-up releases it (the
    // first loading screen is showing its tips); whoever set it releases the load itself after.
    std::function<bool()> MenuReleaseWait;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

private:
    void Keep();
    engine::Routine StartupRoutine();
    engine::Routine ConsentFailSafe();
    engine::Routine AnalyticsFailSafe();
    engine::Routine ReleaseOpenAdPause();
    engine::Routine ResumeAfterFocus();
    void OnConsentInfo(const std::string& error, bool formRequired);
    void ProcessRevenue();
    void SendRecord(const AdData& record);
    engine::Routine PushBufferAfterDelay();
    void StartFlexibleUpdate(const engine::services::AppUpdateInfo& info);
    engine::Routine AdBreak(std::function<void()> action, bool runOnlyOnce);
    void StartReviewFlow();
    bool bufferPushed_ = false, updateChecked_ = false, byteRelayStarted_ = false, callByteBrewRemoteOnce = false;
    std::function<void()> byteBrewHelperRemoteFuntion;
    engine::RoutineHandle adBreak_;

    struct Revenue {
        double amount;
        std::string format;
    };

    std::vector<std::string> sentEvents_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    // Shared with service threads: one-shot flags they may raise.
    std::shared_ptr<std::atomic<bool>> startFirebaseInitialization_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> consentFailSafeApplied_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> consentSettled_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<engine::AsyncOperation> heldMenuLoad_;
    bool startupRun_ = false, startOpenAdCalled_ = false, pauseOpenAds_ = false, noInternetShown_ = false,
         logNoInternetOnceOnly_ = false;
    float timeScaleBeforeDialog_ = 1;
    engine::RoutineHandle consentFailSafe_, analyticsFailSafe_, pauseRelease_;
    int sceneLoadedSlot_ = 0;
};
