/*
 * Runs the application's start-up and gates the show requests for ads. Start holds a menu scene
 * load, then a coroutine settles consent, and Update picks up the raised flag and initialises
 * analytics. StartOpenAdLogic hands over to the app-open manager, and setMainmenuScene finally
 * lets the held load activate. Two five-second timers keep a silent consent or analytics service
 * from stalling that chain. Show requests pass the connection, quality and initialisation checks
 * here before a format manager sees them, so initQuillora has to run first. Other threads touch
 * only atomic flags, the inbox and the locked revenue list, which Update empties each frame.
 */
#include "services/Quillora.h"

#include <utility>

#include <cstdio>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/services/ServiceHub.h"
#include "services/AdsConfig.h"
#include "services/AttributionBridge.h"
#include "services/ByteBrewHelper.h"
#include "services/FirebaseManager.h"
#include "services/InterestitialsManager.h"
#include "services/OpenAdsManager.h"
#include "services/RVManager.h"
#include "services/RatingPrompts.h"

using engine::DateTime;
using engine::PlayerPrefs;

namespace {

// Revenue may be reported from any thread; what arrives between two frames is kept here, under
// the lock, so none of it is lost.
struct PendingRevenue {
    // Guards items; logLTV is atomic so that the frame update can test it without taking the lock.
    std::mutex mutex;
    std::vector<std::pair<double, std::string>> items;
    std::atomic<bool> logLTV{false};
};
PendingRevenue& Pending() {
    // Built on first use, which C++ makes thread-safe, so a revenue report can arrive before any
    // facade exists.
    static PendingRevenue pending;
    return pending;
}

// Shared by the whole process, so the notice that logging is off is written once, whichever thread
// gets there first.
std::atomic<bool> allLogsDisabledWritten{false};

// Positive when `to` is the later time; the cast comes before the division so fractions of a
// second survive.
double SecondsBetween(const DateTime& from, const DateTime& to) {
    return static_cast<double>(to.ticks - from.ticks) / DateTime::TicksPerSecond;
}

// The text form older builds stored: "M/d/yyyy h:mm:ss AM".
std::optional<DateTime> ParseLocaleText(const std::string& text) {
    // All seven fields must be read, otherwise the text counts as unreadable. The width in %2s
    // leaves room for the terminator in the three-character buffer.
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    char half[3] = {};
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d %2s", &month, &day, &year, &hour, &minute, &second, half) != 7) return std::nullopt;
    std::string h(half);
    if (hour < 1 || hour > 12 || (h != "AM" && h != "PM")) return std::nullopt;
    // The remainder turns 12 into 0 before the afternoon offset is added: 12 AM gives 0, 12 PM
    // gives 12 and 3 PM gives 15.
    hour = hour % 12 + (h == "PM" ? 12 : 0);
    return DateTime::FromParts(year, month, day, hour, minute, second, 0, engine::DateTimeKind::Local);
}

}  // namespace

// Only the component that wins registration marks an object to survive scene changes. It marks the
// root of its hierarchy, so everything under that root is carried along.
void Quillora::Keep() {
    if (RegisterInstance()) engine::DontDestroyOnLoad(&transform().Root().gameObject());
}

// Registers through the same Keep as Awake, so it does not matter whether a lookup or the
// component's own Awake comes first.
Quillora* Quillora::LocateInstance() {
    Quillora* found = engine::FindObjectOfType<Quillora>();
    if (found) found->Keep();
    return found;
}

void Quillora::Awake() {
    Keep();
    // The pending list is static and outlives the component, so amounts left from an earlier
    // facade are dropped here under the lock.
    std::lock_guard lock(Pending().mutex);
    Pending().items.clear();
    Pending().logLTV = false;
}

void Quillora::OnDestroy() { UnregisterInstance(); }

void Quillora::OnDisable() {
    // Slot 0 stands for "not subscribed", which makes a second disable, or one before Start
    // subscribed, do nothing.
    if (sceneLoadedSlot_) engine::SceneManager::Instance().sceneLoaded.Remove(sceneLoadedSlot_);
    sceneLoadedSlot_ = 0;
}

// With no facade the text is written, because there is no switch to consult. With logging off, the
// first call writes a single notice and later ones write nothing.
void Quillora::log(const std::string& text) {
    Quillora* facade = Instance();
    if (facade && !facade->EnableLogs) {
        if (!allLogsDisabledWritten.exchange(true)) engine::Log::Info("Quillora: All Logs are Disabled");
        return;
    }
    engine::Log::Info("Quillora: " + text);
}

void Quillora::LogException(const std::string& text, const std::string& exception) {
    if (!text.empty()) log(text);
    if (!exception.empty()) log(exception);
}

// The start-up runs only for the registered instance and only when the active scene is the splash
// scene. Everything the later steps rely on is set before StartupRoutine begins.
void Quillora::Start() {
    if (!IsTheInstance()) return;
    auto& scenes = engine::SceneManager::Instance();
    if (scenes.GetActiveScene().Name() != SplashSceneName) {
        // Made by a scene loaded on its own (a test, a tool): there is no start-up to run.
        log("Not started from " + SplashSceneName + "; the start-up sequence does not run.");
        return;
    }
    startupRun_ = true;
    if (heldMenuLoad_) {
        log("SceneSwitchasyncOperation is Not Null.");
    } else {
        heldMenuLoad_ = scenes.LoadSceneAsync(MainMenuSceneName);
        // The menu loads in the background but may not activate until setMainmenuScene allows it,
        // so the start-up decides when the splash scene goes away.
        if (heldMenuLoad_) heldMenuLoad_->SetAllowSceneActivation(false);
    }
    SDKStartTime = DateTime::UtcNow();
    PlaceholderReader::Instance().getfromFile();
    // The stored total becomes the starting point for this run's revenue sums; ProcessRevenue
    // continues from it.
    previousOnedayAdRevenueCache = PlayerPrefs::GetFloat("userLevelLTV", 0);
    userLevelLTV = previousOnedayAdRevenueCache;
    currentActiveSceneName = SplashSceneName;
    engine::Ref<Quillora> self(this);
    // The handler holds an engine reference rather than a bare pointer and checks it on each call,
    // so a scene loaded after this component is gone does nothing.
    sceneLoadedSlot_ = scenes.sceneLoaded.Add(*this, [self](engine::Scene, engine::LoadSceneMode) {
        if (Quillora* q = self.Get()) q->currentActiveSceneName = engine::SceneManager::Instance().GetActiveScene().Name();
    });
    // Fixed until the remote values are applied, whatever the local configuration said.
    DoubleBannerAds = false;
    // initQuillora later replaces this with the stored preference, so until then an offline show
    // request is not blocked by the dialog.
    EnableNoInternetCheck = false;
    AdShowingAtTheMoment = false;
    EnableQualityControl = true;
    // Counting starts at launch, so once a gap is configured the first full-screen ad also has to
    // wait for it.
    lastAdShownTime = DateTime::UtcNow();
    adTimerInter = 0;
    enableFirebaseLogs = true;
    AdsSDKInitialized = false;
    isTestModeEnabled = false;
    UserReviewLevelNo = 3;
    bannerCalledBeforeInit = false;
    maxWaitToShowOpenAd = 10;
    EnableForceUpdate = true;
    SDKInitCallSent = false;
    StartCoroutine(StartupRoutine());
}

// Counts the session and the days played, then asks for consent information. Online, the next step
// comes from either OnConsentInfo or the fail-safe timer, whichever is first; offline, the flags
// are raised at once and neither is started.
engine::Routine Quillora::StartupRoutine() {
    co_await engine::WaitForEndOfFrame{};
    // The field is the fallback when nothing is stored, so a fresh install counts its first
    // session as 1.
    SDKsessionNumber = PlayerPrefs::GetInt("SDKsessionNumber", SDKsessionNumber) + 1;
    PlayerPrefs::SetInt("SDKsessionNumber", SDKsessionNumber);
    log("User Session No is " + std::to_string(SDKsessionNumber));
    UserDayPlayingTheGame = CalculateDaysPlayingGame();
    if (!checkForInternetOnly()) {
        consentSettled_->store(true);  // offline nobody is asked
        startFirebaseInitialization_->store(true);
        co_return;
    }
    auto& consent = engine::services::ServiceHub::Get().Consent();
    // The answer goes through the inbox that Update drains, so OnConsentInfo runs on the main
    // thread and can stop a coroutine.
    consent.RequestInfoUpdate(isChildDirected, Relay<std::string, bool>(inbox_, [self = engine::Ref<Quillora>(this)](
                                                                                    std::string error, bool formRequired) {
                                  if (Quillora* q = self.Get()) q->OnConsentInfo(error, formRequired);
                              }));
    consentFailSafe_ = StartCoroutine(ConsentFailSafe());
}

// Lets the start-up continue when no consent information arrives within five seconds. It waits in
// real time, so a changed time scale cannot stretch the wait.
engine::Routine Quillora::ConsentFailSafe() {
    co_await engine::WaitForSecondsRealtime{5};
    // The handle is cleared first, so nothing later tries to stop a routine that has already
    // finished.
    consentFailSafe_ = {};
    startFirebaseInitialization_->store(true);
    consentFailSafeApplied_->store(true);
    consentSettled_->store(true);
    log("Consent Fail Safe Applied.");
}

void Quillora::OnConsentInfo(const std::string& error, bool formRequired) {
    if (consentFailSafeApplied_->load()) return;  // the start-up already went on without it
    // The timer covers only the information request. Once an answer is here it is stopped, and the
    // user may take as long as needed on the form.
    if (consentFailSafe_) StopCoroutine(consentFailSafe_);
    consentFailSafe_ = {};
    // An error does not end the start-up: consent counts as settled and analytics initialises as
    // it does when no form is required.
    if (!error.empty()) {
        log("Error in OnConsentInfoUpdated " + error);
        consentSettled_->store(true);
        startFirebaseInitialization_->store(true);
        return;
    }
    if (!formRequired) {
        consentSettled_->store(true);
        startFirebaseInitialization_->store(true);
        return;
    }
    // The form's answer only raises the flags, so it may stay on the service thread.
    std::weak_ptr<std::atomic<bool>> flag = startFirebaseInitialization_, settled = consentSettled_;
    // The callback owns only weak references, so if the facade is destroyed while the form is
    // open, the locks fail and nothing is written. A form error is logged, and both flags are
    // still raised.
    engine::services::ServiceHub::Get().Consent().LoadAndShowForm([flag, settled](std::string formError) {
        if (!formError.empty()) engine::Log::Error("Consent form: " + formError);
        if (auto s = settled.lock()) s->store(true);
        if (auto f = flag.lock()) f->store(true);
    });
}

void Quillora::Update() {
    // The inbox is drained before the flag is tested, so a consent answer that needs no form
    // starts analytics in the same frame.
    inbox_->Drain();
    FirebaseManager::Instance().DrainMainThread();
    // The exchange reads and clears in one step: several raises before this frame lead to one
    // call, and a raise from another thread is not lost.
    if (startFirebaseInitialization_->exchange(false)) FirebaseManager::Instance().InitializeFirebase();
    ProcessRevenue();
    // Records that arrived after the push (the gate was still closed) go once it opens.
    if (bufferPushed_ && !adDataList.empty() && AttributionGateOpen()) pushBufferData();
    // Cleared before the flow starts, so one request opens one review flow.
    if (std::exchange(flg_openGoogleReviewDialog, false)) StartReviewFlow();
}

// Starts, or restarts, the five-second wait for analytics. Once the app-open hand-over has
// happened there is nothing left to protect and the call does nothing.
void Quillora::startFirebaseBackupCoroutine() {
    if (!FirebaseManager::Instance().canCallStartUpScene) return;
    if (analyticsFailSafe_) StopCoroutine(analyticsFailSafe_);
    analyticsFailSafe_ = StartCoroutine(AnalyticsFailSafe());
}

engine::Routine Quillora::AnalyticsFailSafe() {
    co_await engine::WaitForSecondsRealtime{5};
    // StartOpenAdLogic stops whatever this handle names, so it is cleared first; otherwise the
    // routine would stop itself while running.
    analyticsFailSafe_ = {};
    log("Analytics Fail Safe Applied.");
    StartOpenAdLogic("Call from Timer Logic");
}

// Both the analytics side and the fail-safe timer can end up here. canCallStartUpScene is the
// latch: the first caller clears it and does the hand-over, and later callers only cancel the
// timer and log.
void Quillora::StartOpenAdLogic(const std::string& text) {
    FirebaseManager& analytics = FirebaseManager::Instance();
    if (analytics.canCallStartUpScene) {
        analytics.canCallStartUpScene = false;
        startOpenAdCalled_ = true;
        // Without an app-open manager nobody would release the menu later, so it is released
        // directly.
        if (OpenAdsManager* open = OpenAdsManager::Instance()) open->RaiseStartFlag();
        else setMainmenuScene("StartOpenAdLogic without an app-open manager");
    }
    if (analyticsFailSafe_) StopCoroutine(analyticsFailSafe_);
    analyticsFailSafe_ = {};
    log(text);
}

// Releases the held menu load, then starts the second analytics relay and the attribution bridge.
// While MenuReleaseWait answers true the load stays held and none of this runs, so the call has to
// be made again afterwards.
void Quillora::setMainmenuScene(const std::string& place) {
    if (engine::SceneManager::Instance().GetActiveScene().Name() == MainMenuSceneName) return;
    if (MenuReleaseWait && MenuReleaseWait()) {
        log("Main Menu waits for the loading screen; called from " + place);
        return;
    }
    if (!heldMenuLoad_) {
        log("Setting Main Menu Error : SceneSwitchasyncOperation is Null from " + place);
        return;
    }
    heldMenuLoad_->SetAllowSceneActivation(true);
    // Dropping the handle makes the release a one-time act: a later call finds it empty and
    // returns before the services could be started twice.
    heldMenuLoad_.reset();
    log("Call sent to Show MainMenu from " + place);
    if (!EnableByteBrew) log("Second analytics service is disabled in the facade's settings.");
    else if (ByteBrewHelper* relay = ByteBrewHelper::Instance()) {
        relay->Begin();
        byteRelayStarted_ = true;
        // Setting the flag in the same step hands a kept callback over once;
        // setByteFuntionsForGameLogic sets the same flag when it delivers directly.
        if (byteBrewHelperRemoteFuntion && !std::exchange(callByteBrewRemoteOnce, true))
            ByteBrewHelper::setRemoteConfigOnSuccess(byteBrewHelperRemoteFuntion);
    }
    if (!EnableAppsflyer) log("Attribution service is disabled in the facade's settings.");
    else if (Quillora_AppsFlyer* bridge = Quillora_AppsFlyer::Instance()) bridge->initAppsFlyer();
    StartCoroutine(PushBufferAfterDelay());
}

// Configures both banner networks, starts the optional review and update work, and opens the gate
// that RequireInitialized checks. A second call returns at once, so its anchors are ignored.
// Poor-quality devices skip the review data and the update check.
void Quillora::initQuillora(BannerAnchor secondNetworkAnchor, BannerAnchor firstNetworkAnchor, bool) {
    if (runOnce) return;
    engine::Log::Info("SDK VERSION: " + sdkVersion);
    if (MaxBanners* first = MaxBanners::Instance()) first->CurrentSimpleBannerPosition = firstNetworkAnchor;
    if (AdmobBanners* second = AdmobBanners::Instance()) second->setAdmobSizeAndPositionForBanners(BannerSize::Standard, secondNetworkAnchor);
    if (EnableQualityControl) log("QC Started");
    if (!FirebaseManager::Instance().isQualityPoor())
        if (GooglePlayReviewManager* review = GooglePlayReviewManager::Instance()) review->loadData();
    runOnce = true;
    logEventWithStringValueParameter("SDKInfo", "Version", sdkVersion);
    if (!EnableForceUpdate) log("App Update is Disabled.");
    else if (!FirebaseManager::Instance().isQualityPoor()) startCheckingForAnUpdate();
    // Set before the banner request below, so a banner asked for too early is shown with the
    // facade already marked as initialised.
    SDKInitCallSent = AdsSDKInitialized = true;
    if (EnableBannerOnInit || bannerCalledBeforeInit) {
        log("Show Banner Called Before Init.");
        AdmobBanners* second = AdmobBanners::Instance();
        MaxBanners* first = MaxBanners::Instance();
        // Sizes and anchors come from the managers where they exist, so changes made there since
        // the setup above are respected; the arguments are only the fallback.
        ShowBanner(Placeholder_Banner, banner_subPlaceholder, second ? second->CurrentSimpleBannerSize : BannerSize::Standard,
                   second ? second->CurrentSimpleBannerPosition : secondNetworkAnchor,
                   first ? first->CurrentSimpleBannerPosition : firstNetworkAnchor, mBannerExpandable);
        bannerCalledBeforeInit = false;
        if (SDKInitSuccessCallback) SDKInitSuccessCallback();
    }
    // Only a stored 1 turns the dialog on; a missing preference leaves it off.
    EnableNoInternetCheck = PlayerPrefs::GetInt("EnableNoInternetCheck", 0) == 1;
    log(std::string("EnableNoInternetCheck: ") + (EnableNoInternetCheck ? "true" : "false"));
}

bool Quillora::RequireInitialized() const {
    if (AdsSDKInitialized) return true;
    // A caller that skipped initQuillora gets no ad; the game keeps running.
    engine::Log::Error("!!!!SDK is not Initialized. Make sure you have called init funtion.!!!");
    return false;
}

// Returns true only when the manager accepts the request. A refusal made here drops interAdClosed
// without running it, so the caller must go on by the return value. Exceptions are logged and
// count as a refusal.
bool Quillora::ShowInterestitial(Placeholders placement, const std::string& subPlaceholder, std::function<void()> interAdClosed) {
    try {
        if (!isAdsShow) return false;
        if (!checkForNoInternetDialog()) {
            log("No Internet to Show Inter Ads");
            return false;
        }
        if (FirebaseManager::Instance().isQualityPoor()) return false;
        // The manager receives only the callback, so the placement has to be stored in the shared
        // state before it is called.
        Placeholder_Inter = placement;
        Inter_subPlaceholder = subPlaceholder;
        log("Trying to show ad for " + PlaceholderName(placement));
        if (!RequireInitialized()) return false;
        InterestitialsManager* manager = InterestitialsManager::Instance();
        return manager && manager->ShowInterestitial(std::move(interAdClosed));
    } catch (const std::exception& e) {
        log(std::string("Exception While Showing Inter ") + e.what());
        return false;
    }
}

bool Quillora::isInterestitialAvailable(Placeholders placement, bool loadIfMissing) {
    InterestitialsManager* manager = InterestitialsManager::Instance();
    // The tests short-circuit: before initialisation the manager is not asked, so loadIfMissing
    // cannot start a load too early.
    return AdsSDKInitialized && manager && manager->isInterestitialReadyToShow(placement, loadIfMissing);
}

void Quillora::showRewardedVideoAds(Placeholders placement, const std::string& subPlaceholder, std::function<void()> completed,
                                    std::function<void()> failed) {
    // Whenever nothing is shown the failed action runs once, so a waiting caller always hears back.
    auto fail = [&failed] {
        if (failed) failed();
    };
    try {
        // Stored before any check, so a refused request still leaves its placement as the current
        // one.
        Placeholder_RV = placement;
        RV_subPlaceholder = subPlaceholder;
        log("Trying to show ad for " + PlaceholderName(placement));
        if (!RequireInitialized()) return fail();
        if (FirebaseManager::Instance().isQualityPoor()) return fail();
        if (!checkForNoInternetDialog()) {
            _ShowAndroidToastMessage("Rewarded Videos are Not Available. Check your Internet Connection.");
            return fail();
        }
        RVManager* manager = RVManager::Instance();
        // The completed action now belongs to the manager; a false answer means no video was
        // shown, and the failed action runs instead.
        if (!manager || !manager->showRewardedVideoAds(std::move(completed))) {
            _ShowAndroidToastMessage("Rewarded Videos are Not Available. Check your internet connection.");
            fail();
        }
    } catch (const std::exception& e) {
        log(std::string("Exception While Showing RVs ") + e.what());
        fail();
    }
}

bool Quillora::isRewardedVideoAvailable(Placeholders placement, bool loadIfMissing) {
    RVManager* manager = RVManager::Instance();
    return AdsSDKInitialized && manager && manager->isRewardedVideoAdAvailable(placement, loadIfMissing);
}

// Static so that any code can log without holding the facade. With no facade the event is dropped;
// otherwise its name is recorded before it is forwarded to analytics.
void Quillora::logEvent(std::string_view eventName) {
    Quillora* facade = Instance();
    if (!facade) return;
    facade->sentEvents_.emplace_back(eventName);
    FirebaseManager::Instance().logEvent(std::string(eventName));
}

void Quillora::logEventWithIntValueParameter(const std::string& name, const std::string& parameter, int value) {
    Quillora* facade = Instance();
    if (!facade) return;
    facade->sentEvents_.push_back(name);
    FirebaseManager::Instance().logEventWithIntValueParameter(name, parameter, value);
}

void Quillora::logEventWithStringValueParameter(const std::string& name, const std::string& parameter, const std::string& value) {
    Quillora* facade = Instance();
    if (!facade) return;
    facade->sentEvents_.push_back(name);
    FirebaseManager::Instance().LogEventWithStringValueParameter(name, parameter, value);
}

void Quillora::setFirebaseRemoteFuntionsForGameLogic(std::function<void(std::map<std::string, std::string>&)> filler,
                                                     std::function<void()> callback) {
    FirebaseManager::Instance().setFirebaseRemoteValuesGameLogicFN(std::move(filler), std::move(callback));
}

void Quillora::setByteFuntionsForGameLogic(std::function<void()> callback) {
    // Until the relay has started, the callback is only kept, and a later call replaces an earlier
    // one; setMainmenuScene delivers it.
    if (!byteRelayStarted_ || !ByteBrewHelper::Instance()) {
        byteBrewHelperRemoteFuntion = std::move(callback);
        return;
    }
    if (!EnableByteBrew) return log("Second analytics service is disabled in the facade's settings.");
    ByteBrewHelper::setRemoteConfigOnSuccess(std::move(callback));
    callByteBrewRemoteOnce = true;
}

long long Quillora::getRemoteLong(const std::string& key, long long d) { return FirebaseManager::Instance().GetRemoteLong(key, d); }
bool Quillora::getRemoteValuebool(const std::string& key, bool d) { return FirebaseManager::Instance().GetRemoteValueBool(key, d); }
double Quillora::getValueDouble(const std::string& key, double d) { return FirebaseManager::Instance().GetRemoteValueDouble(key, d); }
std::string Quillora::getValueString(const std::string& key, const std::string& d) {
    return FirebaseManager::Instance().GetRemoteValueString(key, d);
}

bool Quillora::canShowInterBecauseOfTimeCheck() const {
    const DateTime now = DateTime::UtcNow();
    // The comparison is strict: with a gap of 30, exactly 30 seconds is still closed and 30.1 is
    // open.
    const bool open = SecondsBetween(lastAdShownTime, now) > adTimerInter;
    log("Time gate: last ad " + lastAdShownTime.ToIsoString() + ", now " + now.ToIsoString() + ", gap " +
        std::to_string(adTimerInter) + " s: " + (open ? "open" : "closed"));
    return open;
}

bool Quillora::checkForInternetOnly() {
    return engine::Application::InternetReachability() != engine::Application::Reachability::NotReachable;
}

bool Quillora::checkForNoInternetDialog() {
    if (checkForInternetOnly()) {
        log("Network Aavailable.");
        return true;
    }
    // The event is sent for the first offline check only, not for each ad request made while
    // offline.
    if (!logNoInternetOnceOnly_) {
        logNoInternetOnceOnly_ = true;
        logEvent("NoInternetConnection");
    }
    if (!EnableNoInternetCheck) {
        log("No-internet dialog is disabled.");
        return true;
    }
    // The scale is saved only when the dialog first opens. A game at 1 drops to 0.1; if a second
    // offline request saved again it would store 0.1, and the retry would leave the game at a
    // tenth of its speed.
    if (!noInternetShown_) {
        // Remember the scale we found (the game may be paused), so the retry gives it back.
        timeScaleBeforeDialog_ = engine::Time::TimeScale();
        noInternetShown_ = true;
    }
    if (engine::GameObject* dialog = NoInternetDialog.Get()) dialog->SetActive(true);
    engine::Time::SetTimeScale(0.1f);
    return false;
}

void Quillora::disableNoInternetDialog() {
    // Restored only if the dialog had slowed the game, so a stray call leaves the current time
    // scale alone.
    if (noInternetShown_) engine::Time::SetTimeScale(timeScaleBeforeDialog_);
    noInternetShown_ = false;
    if (engine::GameObject* dialog = NoInternetDialog.Get()) dialog->SetActive(false);
}

void Quillora::_ShowAndroidToastMessage(const std::string& text) { engine::services::ServiceHub::Get().ShowToast(text); }

void Quillora::pauseOpenAdsTemporarily() { pauseOpenAds_ = true; }

void Quillora::enableOpenAdsWhichWereTemporarilyPaused() {
    // Each call restarts the wait, so the pause ends 15 real seconds after the last one.
    if (pauseRelease_) StopCoroutine(pauseRelease_);
    pauseRelease_ = StartCoroutine(ReleaseOpenAdPause());
}

engine::Routine Quillora::ReleaseOpenAdPause() {
    co_await engine::WaitForSecondsRealtime{15};
    pauseRelease_ = {};
    pauseOpenAds_ = false;
}

void Quillora::ATTStatusRecieved(int status) {
    if (status != 100) startFirebaseInitialization_->store(true);
}

// Keeps the amount for the next frame. The flag is raised after the record is in the list and
// under the same lock, so a raised flag has its record behind it.
void Quillora::updateUserLevelLTV(double revenue, const std::string& format) {
    PendingRevenue& p = Pending();
    std::lock_guard lock(p.mutex);
    p.items.emplace_back(revenue, format);
    p.logLTV = true;
}

// Adds the waiting amounts to the lifetime total one at a time, so each is checked against the
// thresholds on its own. From 0.10, amounts 0.02 and 0.03 give the pairs 0.10 to 0.12 and 0.12 to
// 0.15.
void Quillora::ProcessRevenue() {
    PendingRevenue& p = Pending();
    // The flag is cleared before the list is taken. A record arriving in between is either part of
    // this swap or handled next frame, and at worst the next frame finds an empty list.
    if (!p.logLTV.exchange(false)) return;
    std::vector<std::pair<double, std::string>> items;
    {
        std::lock_guard lock(p.mutex);
        // Swapping keeps the lock short; reporting threads do not wait for the preference writes
        // and events below.
        items.swap(p.items);
    }
    for (auto& [amount, format] : items) {
        const double previous = previousOnedayAdRevenueCache;
        const double total = previous + amount;
        userLevelLTV = total;
        // Stored as a float while the running total stays a double, so rounding enters only when a
        // later run reads it back.
        PlayerPrefs::SetFloat("userLevelLTV", static_cast<float>(total));
        FirebaseManager::Instance().SendThresholdEvents(previous, total, format);
        log("*** " + std::to_string(previous) + " : " + std::to_string(amount) + " : " + std::to_string(total));
        previousOnedayAdRevenueCache = total;
    }
}

void Quillora::OnApplicationFocus(bool focused) {
    // The first notification of the run is swallowed, so the focus change at launch does not bring
    // up a resume ad.
    if (FocusCounter == 0) {
        FocusCounter = 1;
        return;
    }
    if (!checkForInternetOnly()) return;
    if (!focused) {
        log("The App is in Bckground");
        return;
    }
    log("The App is No Longer in Bckground");
    // A paused return shows nothing and starts the 15-second release, so the pause ends after the
    // user is back rather than while away.
    if (pauseOpenAds_) {
        log("Cannot Show Open Ads because they are Temporarily Disabled.");
        enableOpenAdsWhichWereTemporarilyPaused();
        return;
    }
    if (!AdsSDKInitialized) return;
    const Placeholder* open = PlaceholderReader::Instance().getPlceHolderObj(PlaceholderReader::OpenAdPlaceHolder);
    if (!open) {
        log("OpenAds OnResume Json Object is Null. Check JSON");
        return;
    }
    if (!open->OpenAd.ShowOnResume) {
        log("OpenAds OnResume are Disabled from Json");
        return;
    }
    if (open->OpenAd.Network != 2) {
        StartCoroutine(ResumeAfterFocus());
        return;
    }
    OpenAdsManager* manager = OpenAdsManager::Instance();
    if (isBannerClicked) {
        // The flag is spent here: returning from a tapped banner skips one resume ad, and the next
        // return is treated normally.
        isBannerClicked = false;
        enableOpenAdsWhichWereTemporarilyPaused();
    } else if (manager && manager->ShowInterestitialOnResume) {
        ShowInterestitial(Placeholders::Revive, "OnResume");
    } else if (manager) {
        manager->ShowResumeAd();
    }
}

engine::Routine Quillora::ResumeAfterFocus() {
    co_await engine::WaitForSecondsRealtime{1};
    // Checked again because the pause may have been requested during the one-second wait.
    if (AdsSDKInitialized && !pauseOpenAds_)
        if (OpenAdsManager* manager = OpenAdsManager::Instance()) manager->ShowResumeAd();
}

// Counts full 24-hour periods since the first session, not calendar dates: a first start at 23:00
// gives 0 at 22:00 the next day and 1 at 23:00. The first run stores the date and returns 0.
int Quillora::CalculateDaysPlayingGame() {
    const DateTime now = DateTime::Now();
    if (!PlayerPrefs::HasKey("FirstSessionDate")) {
        PlayerPrefs::SetString("FirstSessionDate", now.ToIsoString());
        return 0;
    }
    const std::string text = PlayerPrefs::GetString("FirstSessionDate");
    // The ISO form written above is tried first, then the older text. An unreadable date is left
    // in storage and gives 0.
    std::optional<DateTime> first = DateTime::ParseIso(text);
    if (!first) first = ParseLocaleText(text);
    if (!first) {
        log("Exception in Day Calculation : unreadable date \"" + text + "\"");
        return 0;
    }
    // Both times are compared in universal time, so a daylight-saving change does not shift the
    // count. A clock set before the first session gives 0 instead of a negative day.
    const int64_t span = now.ToUniversalTime().ticks - first->ToUniversalTime().ticks;
    const int days = span > 0 ? static_cast<int>(span / DateTime::TicksPerDay) : 0;
    log("User Play Day is " + std::to_string(days));
    return days;
}

// Names the three-hour slot of an hour. Hour 14 gives slot 4, from 13 to 16, so
// "GameStart_01_04_PM". The suffix follows the slot's end: hour 23 falls in 22 to 1 and gives
// "GameStart_10_01_AM", while hour 10 gives "GameStart_10_01_PM".
std::string Quillora::TimeOfDaySlot(int localHour) {
    const int slot = ((localHour % 24 + 23) % 24) / 3;  // 1-3 -> 0, ..., 22, 23, 0 -> 7
    const int first = 1 + 3 * slot, end = (first + 3) % 24;
    auto twelve = [](int h) { return h % 12 == 0 ? 12 : h % 12; };
    char text[32];
    std::snprintf(text, sizeof text, "GameStart_%02d_%02d_%s", twelve(first), twelve(end), end < 12 ? "AM" : "PM");
    return text;
}

void Quillora::LogGameStartTimeOfTheDay() {
    // Zero ticks mean the start-up has not set its time, so the current time is used. The slot is
    // based on the user's local hour, hence the conversion.
    const DateTime start = (SDKStartTime.ticks ? SDKStartTime : DateTime::UtcNow()).ToLocalTime();
    logEvent("TimeOfTheDay_" + TimeOfDaySlot(start.Hour()));
}

void Quillora::UseTestUnits() {
    // Both banner sizes share one test unit. The configured identifiers are overwritten, and
    // nothing here keeps them for switching back.
    AdmobBannerID = AdmobBigBannerID = "sn-test-banner";
    AdmobOpenAdID = "sn-test-open";
    AdmobInterID = "sn-test-inter";
    AdmobRVideoID = "sn-test-rewarded";
    AdmobRVInterID = "sn-test-rvinter";
}
