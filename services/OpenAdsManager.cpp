/*
 * Drives app-open ads from the start of the ad networks through to the ads shown on resume.
 * Network answers go through inbox_, which Update drains before it looks at the flags; handlers
 * such as OnLoaded and OnClosed raise flags, and Update clears each one as it acts on it. The
 * start-up chain is InitMaxSDK, OnNetworkStarted, LaunchDecision, LoadOpenAds, OnLoaded and
 * showOpenAds, with MaxWait running beside it as a time limit. A resume joins that chain at
 * LoadOpenAds or, with preloading, at showOpenAds, and resumePending_ keeps a second request out
 * meanwhile.
 */
#include "services/OpenAdsManager.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/services/ServiceHub.h"
#include "services/AdmobRVInter.h"
#include "services/AdsConfig.h"
#include "services/FirebaseManager.h"
#include "services/InterestitialsManager.h"
#include "services/Quillora.h"
#include "services/RVManager.h"

using engine::DateTime;
using engine::services::AdInfo;
using engine::services::AdUnitKind;
using engine::services::ServiceHub;

namespace {
// The result points into the reader's own placeholder, so callers do not own it. Null means no
// block is configured: both the launch rule and the resume rule then fail.
const AdType* OpenAdBlock() {
    const Placeholder* p = PlaceholderReader::Instance().getPlceHolderObj(PlaceholderReader::OpenAdPlaceHolder);
    return p ? &p->OpenAd : nullptr;
}
bool RVInterOnSecond() {
    const Placeholder* p = PlaceholderReader::Instance().getPlceHolderObj(PlaceholderReader::RVInterPlaceholder);
    return p && p->RVInter.Enabled && p->RVInter.Network == 2;
}
// Logs by itself when the device is poor, so callers simply give up on true.
bool QualityStop() {
    if (!FirebaseManager::Instance().isQualityPoor()) return false;
    Quillora::log("Device Quality Poor : SDK Working Stopped.");
    return true;
}
}  // namespace

// A missing block gives false, which makes the second network the default. The block is read
// afresh on each call, not cached.
bool OpenAdsManager::OpenAdOnFirst() const {
    const AdType* block = OpenAdBlock();
    return block && block->Network == 1;
}

engine::services::SimulatedAdNetwork& OpenAdsManager::OpenAdNetwork() const {
    return OpenAdOnFirst() ? ServiceHub::Get().FirstNetwork() : ServiceHub::Get().SecondNetwork();
}

std::string OpenAdsManager::OpenAdUnit() const {
    Quillora* q = Quillora::Instance();
    if (!q) return {};
    return OpenAdOnFirst() ? q->ApplovinOpenAdID : q->AdmobOpenAdID;
}

bool OpenAdsManager::InStartupScene() const {
    Quillora* q = Quillora::Instance();
    return q && engine::SceneManager::Instance().GetActiveScene().Name() == q->SplashSceneName;
}

void OpenAdsManager::Start() {
    // Both networks' app-open answers; which one serves is read when they arrive.
    engine::Ref<OpenAdsManager> self(this);
    // An answer can arrive after this manager is gone, so each handler finds it through the Ref
    // and does nothing when Get returns null.
    auto on = [self](auto body) {
        return [self, body](auto&&... args) {
            if (OpenAdsManager* m = self.Get()) body(*m, args...);
        };
    };
    for (auto* network : {&ServiceHub::Get().FirstNetwork(), &ServiceHub::Get().SecondNetwork()}) {
        engine::services::AdListener l;
        l.loaded = Relay<const std::string&>(inbox_, on([](OpenAdsManager& m, const std::string&) { m.OnLoaded(); }));
        l.loadFailed = Relay<const std::string&, const std::string&>(
            inbox_, on([](OpenAdsManager& m, const std::string&, const std::string& e) { m.OnLoadFailed(e); }));
        // In the start-up scene the backdrop stays up behind the ad, and AfterOpenAd takes it
        // down; elsewhere it can go as soon as the ad is on screen.
        l.displayed = Relay<const std::string&>(inbox_, on([](OpenAdsManager& m, const std::string&) {
            if (!m.InStartupScene()) m.backdropShown = false;
            m.isShowingOpenAd = true;
        }));
        l.hidden = Relay<const std::string&>(inbox_, on([](OpenAdsManager& m, const std::string&) { m.OnClosed(); }));
        l.displayFailed = Relay<const std::string&, const std::string&>(
            inbox_, on([](OpenAdsManager& m, const std::string&, const std::string& e) { m.OnShowFailed(e); }));
        l.revenuePaid = Relay<const std::string&, const AdInfo&>(
            inbox_, on([](OpenAdsManager& m, const std::string&, const AdInfo& info) { m.OnPaid(info); }));
        l.clicked = Relay<const std::string&>(inbox_, on([](OpenAdsManager& m, const std::string&) {
            Quillora* q = Quillora::Instance();
            if (!q) return;
            const bool first = m.OpenAdOnFirst();
            if (first) FirebaseManager::Instance().logMaxAdData(AdStatus::AdClick, AdFormats::OpenAd, q->Placeholder_OpenAd, "OpenAd", nullptr);
            else FirebaseManager::Instance().logAdmobData(AdStatus::AdClick, AdFormats::OpenAd, q->Placeholder_OpenAd, "OpenAd", nullptr);
        }));
        network->SetListener(AdUnitKind::AppOpen, std::move(l));
    }
}

// Draining comes first so that a flag raised by a network answer is acted on in the same frame.
// The menu release is handled before the show, so a release that showOpenAds asks for waits until
// the next frame.
void OpenAdsManager::Update() {
    inbox_->Drain();
    Quillora* q = Quillora::Instance();
    // The flag is cleared even when started_ is already true, so raising it again starts neither a
    // second timer nor another network start.
    if (std::exchange(StartOpenAdLogic, false) && !started_) {
        started_ = true;
        Quillora::log("StartOpenAdLogic Started.");
        if (!Quillora::checkForInternetOnly()) {
            Quillora::log("Fail Safe for OpenAds No Internet.");
            RequestMenuRelease("FailSafeOpenAds");
        }
        // Started after the no-internet release above, because RequestMenuRelease stops maxWait_
        // and would end this timer at once.
        maxWait_ = StartCoroutine(MaxWait());
        InitMaxSDK();
    }
    if (std::exchange(shouldSetMainMenu, false) && !mainMenuSet && q) {
        q->setMainmenuScene(menuCallingPlace);
        mainMenuSet = true;
    }
    if (std::exchange(ShowOpenAd, false)) showOpenAds();
    if (std::exchange(loadOpenAdsForPreloading, false)) LoadOpenAds(false);
}

// Only records the request: the next pass through Update hands the place to setMainmenuScene, and
// mainMenuSet lets just one release through. If two requests come before that, the later place
// name wins. The timer is stopped because the wait it limits is over.
void OpenAdsManager::RequestMenuRelease(const std::string& place) {
    if (maxWait_) StopCoroutine(maxWait_);
    maxWait_ = {};
    shouldSetMainMenu = true;
    menuCallingPlace = place;
}

// Called when no launch ad is due, when the timer runs out and when a show is attempted; whichever
// comes first sends the event. The division drops fractions, so 7.9 s is sent as 7. Without a
// Quillora instance logOnce stays false, and a later call can still report.
void OpenAdsManager::SendStartTimeOnce() {
    Quillora* q = Quillora::Instance();
    if (logOnce || !q) return;
    logOnce = true;
    const int seconds = static_cast<int>((DateTime::UtcNow().ticks - q->SDKStartTime.ticks) / DateTime::TicksPerSecond);
    Quillora::logEventWithIntValueParameter("SDKStartTime", "Seconds", seconds);
    Quillora::log("SDK Start Time is " + std::to_string(seconds));
}

engine::Routine OpenAdsManager::MaxWait() {
    Quillora* q = Quillora::Instance();
    co_await engine::WaitForSecondsRealtime{q ? q->maxWaitToShowOpenAd : 10.0f};
    // The handle is forgotten first, because RequestMenuRelease below stops maxWait_, which would
    // otherwise be this very routine.
    maxWait_ = {};
    if (!InStartupScene()) co_return;
    Quillora::log("Scene Switched after Waiting for Ad. " + std::to_string(q ? q->maxWaitToShowOpenAd : 10.0f) + "S");
    RequestMenuRelease("MaxWaitToSwitchScenes");
    // Keeps a late ad from covering the menu. With a limit of 10 s and an ad that loads at 12 s,
    // OnLoaded still raises ShowOpenAd, but showOpenAds finds this flag, clears it and returns
    // without showing.
    TimerOverForOpenAdToShow = true;
    SendStartTimeOnce();
}

// Starts the first network if it is enabled and not yet running; the second then waits for
// OnNetworkStarted. Otherwise it goes straight to the second network, or to the launch decision
// when neither can start.
void OpenAdsManager::InitMaxSDK() {
    PlaceholderReader& reader = PlaceholderReader::Instance();
    if (RVInterOnSecond()) if (Quillora* q = Quillora::Instance()) q->enabelRVInterAds();
    auto& hub = ServiceHub::Get();
    if (!reader.isMaxEnabled || MaxSDKInitted) {
        if (reader.isAdmobEnabled) InitAdmobSDK();
        // No network, no ad: the menu need not wait for the timer.
        else if (!MaxSDKInitted) LaunchDecision();
        Quillora::log("There is No Ad Enabled for Max therefore not initializing Max SDK.");
        return;
    }
    // The network hears what the user answered, not a blanket yes.
    hub.FirstNetwork().Initialize(hub.Consent().CurrentConsent(), Relay<>(inbox_, [self = engine::Ref<OpenAdsManager>(this)] {
                                      if (OpenAdsManager* m = self.Get()) m->OnNetworkStarted(true);
                                  }));
}

void OpenAdsManager::InitAdmobSDK() {
    auto& hub = ServiceHub::Get();
    if (AdmobSDKInitted) {
        Quillora::log("There is No Ad Enabled for Admob therefore not initializing Admob SDK.");
        return;
    }
    hub.SecondNetwork().Initialize(hub.Consent().CurrentConsent(), Relay<>(inbox_, [self = engine::Ref<OpenAdsManager>(this)] {
                                       if (OpenAdsManager* m = self.Get()) m->OnNetworkStarted(false);
                                   }));
}

// With both networks enabled, just one of the two tests below leads to LaunchDecision: at the
// first network's start if it serves app-open ads, else at the second's. With a single network
// enabled, its own start decides, whichever network the block names.
void OpenAdsManager::OnNetworkStarted(bool first) {
    PlaceholderReader& reader = PlaceholderReader::Instance();
    if (first) {
        MaxSDKInitted = true;
        Quillora::log("Max SDK Initted.");
        // With the app-open network unused, the decision follows the last network that starts.
        if (OpenAdOnFirst() || !reader.isAdmobEnabled) LaunchDecision();
        if (reader.isAdmobEnabled) InitAdmobSDK();
        else loadIntersAndRVs();
        return;
    }
    AdmobSDKInitted = true;
    if (!OpenAdOnFirst() || !reader.isMaxEnabled) LaunchDecision();
    loadIntersAndRVs();
}

// When no launch ad is due, the menu is released after a short delay, unless it has been released,
// requested or scheduled already. When one is due, the release is left to the ad's outcome or to
// MaxWait.
void OpenAdsManager::LaunchDecision() {
    if (!shouldShowOpenAdsOnStartUpBasedOnSessionNumber()) {
        SendStartTimeOnce();
        if (!mainMenuSet && !shouldSetMainMenu && !delayedMenuPending_) {
            delayedMenuPending_ = true;
            StartCoroutine(DelayedMenu());
        }
        return;
    }
    LoadOpenAds(true);
}

engine::Routine OpenAdsManager::DelayedMenu() {
    co_await engine::WaitForSecondsRealtime{0.1f};
    delayedMenuPending_ = false;
    if (!mainMenuSet) RequestMenuRelease("DelayedLoadMenu");
}

// With LaunchOpenAdSessionNumber at 3, session 2 gets no launch ad and session 3 does, provided
// ShowOnLaunch is set.
bool OpenAdsManager::shouldShowOpenAdsOnStartUpBasedOnSessionNumber() const {
    const AdType* block = OpenAdBlock();
    Quillora* q = Quillora::Instance();
    const bool holds = block && q && q->getSessionNumber() >= block->LaunchOpenAdSessionNumber && block->ShowOnLaunch;
    Quillora::log(holds ? "Session Check Matched for OpenAds. Should Show OpenAds." : "OpenAds are Disabled because of Session Numbers.");
    return holds;
}

void OpenAdsManager::loadIntersAndRVs() {
    PlaceholderReader& reader = PlaceholderReader::Instance();
    // The interstitial and rewarded managers load on both networks, so they wait for every
    // network that starts.
    const bool allStarted = (!reader.isMaxEnabled || MaxSDKInitted) && (!reader.isAdmobEnabled || AdmobSDKInitted);
    if (MaxSDKInitted) AdLoadCallSentForMax = true;
    // This load is for the second network alone, so it goes ahead of the allStarted test; its flag
    // keeps it to one call.
    if (AdmobSDKInitted && !AdLoadCallSentForAdmob) {
        AdLoadCallSentForAdmob = true;
        if (RVInterOnSecond())
            if (AdmobRVInter* rvInter = AdmobRVInter::Instance()) rvInter->loadAdmobRVInter();
    }
    if (!allStarted || preloadsDone_) return;
    preloadsDone_ = true;
    if (InterestitialsManager* inter = InterestitialsManager::Instance()) inter->loadInterestitials();
    if (RVManager* rv = RVManager::Instance()) rv->loadRewardedVideoAds();
}

void OpenAdsManager::LoadOpenAds(bool isStartUpOpenAd) {
    isStartOpenAd = isStartUpOpenAd;
    if (QualityStop()) {
        // No load is sent on a poor device, so no answer would come to release the menu; it has to
        // be requested here.
        if (isStartUpOpenAd) RequestMenuRelease("QualityPoor");
        return;
    }
    Quillora::log(OpenAdOnFirst() ? "Max OpenAd Logic Started." : "Loading Admob OpenAds!");
    OpenAdNetwork().Load(AdUnitKind::AppOpen, OpenAdUnit());
}

void OpenAdsManager::OnLoaded() {
    loadTime = DateTime::UtcNow();
    if (isStartOpenAd) {
        ShowOpenAd = true;
        isStartOpenAd = false;
    } else if (!preLoadOpenAd || resumePending_) {
        // With preloading on the ad waits for the next resume, unless one is waiting for it now.
        ShowOpenAd = true;
    }
    OpenAdFailedCounter = 0;
}

void OpenAdsManager::OnLoadFailed(const std::string& error) {
    Quillora::log("Failed to load the open ad. (reason: " + error + ") ");
    backdropShown = false;
    resumePending_ = false;
    if (InStartupScene()) RequestMenuRelease(OpenAdOnFirst() ? "onOpenAdFailed" : "openAdLoadCallbackFailed");
    // Only the first network retries from here, and the counter bounds it. Starting at 0, three
    // failures in a row each ask for another load and the fourth does not; OnLoaded sets the
    // counter back to 0.
    if (OpenAdOnFirst() && preLoadOpenAd && OpenAdFailedCounter <= 2) {
        loadOpenAdsForPreloading = true;
        ++OpenAdFailedCounter;
    }
}

// The refusals clear resumePending_, since checkForOpenAdsOnStateChanged turns down further
// resumes while it is set. The already-showing case keeps it, because AfterOpenAd clears it when
// that ad ends.
void OpenAdsManager::showOpenAds() {
    Quillora* q = Quillora::Instance();
    if (!q || !q->isAdsShow) {
        resumePending_ = false;
        return;
    }
    SendStartTimeOnce();
    if (std::exchange(TimerOverForOpenAdToShow, false)) {
        Quillora::log("Timer Over For OpenAd To Show");
        resumePending_ = false;
        return;
    }
    if (QualityStop()) {
        resumePending_ = false;
        return;
    }
    const bool first = OpenAdOnFirst();
    auto& network = OpenAdNetwork();
    if (!network.IsReady(AdUnitKind::AppOpen, OpenAdUnit())) {
        Quillora::log(first ? "Cannot Show OpenAd, Either its Null of Its Not Loaded." : "App open ad is not ready yet.");
        backdropShown = false;
        resumePending_ = false;
        if (first && InStartupScene()) RequestMenuRelease("ShowOpenAd-MaxNotReady");
        // With resumePending_ cleared just above, OnLoaded keeps this ad for a later resume
        // instead of showing it now.
        if (preLoadOpenAd) LoadOpenAds(false);
        return;
    }
    if (isShowingOpenAd) {
        Quillora::log("Open Ad Not Available, Already Showing. Returning.");
        return;
    }
    FirebaseManager& analytics = FirebaseManager::Instance();
    if (first) analytics.logMaxAdData(AdStatus::AdRequest, AdFormats::OpenAd, q->Placeholder_OpenAd, "OpenAd", nullptr);
    else analytics.logAdmobData(AdStatus::AdRequest, AdFormats::OpenAd, q->Placeholder_OpenAd, "OpenAd", nullptr);
    q->HideBannersForOpenAd();
    backdropShown = true;
    isShowingOpenAd = network.Show(AdUnitKind::AppOpen, OpenAdUnit());
    q->SendShowRequest(AdFormats::OpenAd, q->Placeholder_OpenAd, "OpenAds",
                       first ? FirebaseManager::kFirstNetworkTag : FirebaseManager::kSecondNetworkTag);
}

// Common end for closed and failed ads. It undoes what showOpenAds set up, the backdrop and the
// hidden banners, and lets the next resume ask again.
void OpenAdsManager::AfterOpenAd() {
    backdropShown = false;
    isShowingOpenAd = false;
    resumePending_ = false;
    if (Quillora* q = Quillora::Instance()) q->ReshowBannersAfterOpenAd();
}

void OpenAdsManager::OnClosed() {
    Quillora* q = Quillora::Instance();
    Quillora::log("Closed app open ad");
    const DateTime now = DateTime::UtcNow();
    if (q) q->lastAdShownTime = now;
    if (InStartupScene()) {
        RequestMenuRelease(OpenAdOnFirst() ? "HandleAdDidDismissFullScreenContent" : "OnAdFullScreenContentClosed");
        // The next interstitial may follow at once.
        if (q) q->lastAdShownTime = DateTime{now.ticks - static_cast<int64_t>(q->adTimerInter) * DateTime::TicksPerSecond, now.kind};
    }
    AfterOpenAd();
    // The second network preloads after each close. The first is held to the failure counter,
    // which a successful load has reset, so a close after one finds 0 and leaves 1.
    if (preLoadOpenAd && (!OpenAdOnFirst() || OpenAdFailedCounter <= 2)) {
        loadOpenAdsForPreloading = true;
        if (OpenAdOnFirst()) ++OpenAdFailedCounter;
    }
}

void OpenAdsManager::OnShowFailed(const std::string& error) {
    Quillora::log("Failed to present the ad (reason: " + error + ") ");
    AfterOpenAd();
    if (InStartupScene()) RequestMenuRelease(OpenAdOnFirst() ? "HandleAdFailedToPresentFullScreenContent" : "OnAdFullScreenContentFailed");
    // The reverse of OnLoadFailed: after a failed show it is the second network that asks for
    // another load, under the same limit.
    if (!OpenAdOnFirst() && preLoadOpenAd && OpenAdFailedCounter <= 2) {
        loadOpenAdsForPreloading = true;
        ++OpenAdFailedCounter;
    }
}

void OpenAdsManager::OnPaid(const AdInfo& info) {
    Quillora* q = Quillora::Instance();
    if (!q) return;
    const bool first = OpenAdOnFirst();
    if (first && FirebaseManager::Instance().isFirebaseOkToUse()) FirebaseManager::Instance().LogImpression(info, "OpenAd");
    q->SendPaid(AdFormats::OpenAd, q->Placeholder_OpenAd, "OpenAd", info, first);
}

bool OpenAdsManager::ResumeRuleHolds() const {
    Quillora* q = Quillora::Instance();
    const AdType* block = OpenAdBlock();
    if (!q || !block) return false;
    const double seconds = static_cast<double>(DateTime::UtcNow().ticks - q->lastAdShownTime.ticks) / DateTime::TicksPerSecond;
    Quillora::log(std::string("Resume rule: open-ad pause ") + (q->isOpenAdsPaused() ? "on" : "off") + ", " + std::to_string(seconds) +
                  " s since the last ad");
    return seconds > 30 && !q->isOpenAdsPaused() && q->getSessionNumber() >= block->ResumeOpenAdSessionNumber;
}

void OpenAdsManager::checkForOpenAdsOnStateChanged(bool focus) {
    if (QualityStop()) return;
    Quillora* q = Quillora::Instance();
    const AdType* block = OpenAdBlock();
    if (!q) return;
    const bool onResume = block && block->ShowOnResume;
    // One resume, one ad: a second focus gain while its ad loads or shows asks for nothing more.
    if (focus && onResume && !resumePending_ && !isShowingOpenAd && ResumeRuleHolds() && !q->AdShowingAtTheMoment) {
        // Set before the ad is loaded or shown, because the request, click and revenue reports
        // read this label.
        q->Placeholder_OpenAd = Placeholders::Revive;
        backdropShown = true;
        // A flag left over from the start-up timer would make showOpenAds drop this ad.
        TimerOverForOpenAdToShow = false;
        resumePending_ = true;
        // With preloading, the next Update shows the stored ad. Without it, an ad is loaded now
        // and OnLoaded raises ShowOpenAd when it arrives.
        if (preLoadOpenAd) ShowOpenAd = true;
        else LoadOpenAds(false);
        Quillora::log(std::string("Showing OpenAd on State Changed with Preload Value ") + (preLoadOpenAd ? "True" : "False"));
        return;
    }
    Quillora::log(std::string("No resume app-open ad: focus ") + (focus ? "on" : "off") + ", on resume " + (onResume ? "on" : "off") +
                  ", full-screen ad showing " + (q->AdShowingAtTheMoment ? "yes" : "no"));
    backdropShown = false;
}
