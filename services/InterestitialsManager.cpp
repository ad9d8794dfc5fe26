/*
 * Runs interstitials on two ad networks as a loop of load, show, close and reload. Network events
 * go through the listeners bound in Start, wait in inbox_, and take effect when Update drains it,
 * so the handlers run on the main thread. loadInterestitials reads the two availability flags to
 * decide what to request, and the handlers lower them so that a later call requests again.
 * ShowInterestitial applies the placement's rules, picks the network and stores the close action,
 * which runs after the hidden event.
 */
#include "services/InterestitialsManager.h"

#include "services/AttributionBridge.h"

#include "engine/persist/DateTime.h"
#include "engine/services/ServiceHub.h"
#include "services/FirebaseManager.h"
#include "services/Quillora.h"

using engine::services::AdInfo;
using engine::services::AdListener;
using engine::services::AdUnitKind;
using engine::services::ServiceHub;

namespace {
constexpr AdUnitKind kKind = AdUnitKind::Interstitial;
Quillora& Facade() { return *Quillora::Instance(); }
}  // namespace

void InterestitialsManager::Start() {
    BindFirstNetwork();
    BindSecondNetwork();
}

// Here MaxAdAvailable is raised by the loaded event, not by the request, and both a failed load
// and a failed display go through ScheduleRetry.
void InterestitialsManager::BindFirstNetwork() {
    engine::Ref<InterestitialsManager> self(this);
    // Turns a handler that takes the manager into one that looks it up at call time; if the
    // reference yields null, the event is dropped. The generic arguments let one wrapper serve
    // events with one or two parameters.
    auto on = [self](auto body) {
        return [self, body](auto&&... args) {
            if (InterestitialsManager* m = self.Get()) body(*m, args...);
        };
    };
    AdListener l;
    // The parameter types are spelled out because Relay cannot deduce them from a lambda. The
    // queued task captures the arguments by value, so they stay valid after the network's own
    // callback has returned.
    l.loaded = Relay<const std::string&>(inbox_, on([](InterestitialsManager& m, const std::string&) {
        m.MaxAdAvailable = true;
        m.retry.Reset();
        Quillora::log("Max Inter loaded from FirstNetwork");
    }));
    l.loadFailed = Relay<const std::string&, const std::string&>(
        inbox_, on([](InterestitialsManager& m, const std::string&, const std::string& error) {
            Quillora::log("Max Inter failed to load: " + error);
            m.MaxAdAvailable = false;
            m.ScheduleRetry();
        }));
    l.displayed = Relay<const std::string&>(inbox_, on([](InterestitialsManager& m, const std::string&) { m.MaxAdAvailable = false; }));
    l.clicked = Relay<const std::string&>(inbox_, on([](InterestitialsManager&, const std::string&) {
        FirebaseManager::Instance().logMaxAdData(AdStatus::AdClick, AdFormats::Interestitial, Facade().Placeholder_Inter,
                                                 Facade().Inter_subPlaceholder, nullptr);
    }));
    // The order matters. The flag is lowered first because loadInterestitials skips a network
    // whose flag is up, and the time and showing state change before the close action so that code
    // in it sees the ad as finished.
    l.hidden = Relay<const std::string&>(inbox_, on([](InterestitialsManager& m, const std::string&) {
        Quillora::log("Max Inter closed");
        m.MaxAdAvailable = false;
        Facade().lastAdShownTime = engine::DateTime::UtcNow();
        Facade().AdShowingAtTheMoment = false;
        // The member is emptied before the call, so the action runs once, and an action that shows
        // another interstitial can store a new close action without losing it afterwards.
        if (auto action = std::exchange(m.InterAdClosedCallBack, nullptr)) action();
        Facade().enableOpenAdsWhichWereTemporarilyPaused();
        m.loadInterestitials();
    }));
    l.displayFailed = Relay<const std::string&, const std::string&>(
        inbox_, on([](InterestitialsManager& m, const std::string&, const std::string& error) {
            Quillora::log("Max Inter failed to display: " + error);
            Facade().enableOpenAdsWhichWereTemporarilyPaused();
            m.MaxAdAvailable = false;
            m.ScheduleRetry();
        }));
    // Besides reporting the payment, this stamps the show time and marks an ad as showing. The
    // hidden handler later stamps the time again and clears the mark.
    l.revenuePaid = Relay<const std::string&, const AdInfo&>(inbox_, on([](InterestitialsManager& m, const std::string&, const AdInfo& info) {
        m.MaxAdAvailable = false;
        FirebaseManager::Instance().LogImpression(info, "INTER");
        Facade().lastAdShownTime = engine::DateTime::UtcNow();
        Facade().AdShowingAtTheMoment = true;
        Quillora_AppsFlyer::trackMaxRevenue(info, AdFormats::Interestitial);
        FirebaseManager::Instance().logMaxAdData(AdStatus::AdPaid, AdFormats::Interestitial, Facade().Placeholder_Inter,
                                                 Facade().Inter_subPlaceholder, &info);
    }));
    ServiceHub::Get().FirstNetwork().SetListener(kKind, std::move(l));
}

// AdmobAdAvailable is already up from the moment of the request, so the loaded event only logs. A
// failed load lowers it without scheduling a retry; the next loadInterestitials call asks again.
void InterestitialsManager::BindSecondNetwork() {
    engine::Ref<InterestitialsManager> self(this);
    auto on = [self](auto body) {
        return [self, body](auto&&... args) {
            if (InterestitialsManager* m = self.Get()) body(*m, args...);
        };
    };
    AdListener l;
    l.loaded = Relay<const std::string&>(inbox_, on([](InterestitialsManager&, const std::string&) { Quillora::log("Admob Inter loaded"); }));
    l.loadFailed = Relay<const std::string&, const std::string&>(
        inbox_, on([](InterestitialsManager& m, const std::string&, const std::string& error) {
            Quillora::log("Admob Inter failed to load: " + error);
            m.AdmobAdAvailable = false;
        }));
    l.clicked = Relay<const std::string&>(inbox_, on([](InterestitialsManager&, const std::string&) {
        FirebaseManager::Instance().logAdmobData(AdStatus::AdClick, AdFormats::Interestitial, Facade().Placeholder_Inter,
                                                 Facade().Inter_subPlaceholder, nullptr);
    }));
    l.hidden = Relay<const std::string&>(inbox_, on([](InterestitialsManager& m, const std::string&) {
        m.AdmobAdAvailable = false;
        Facade().lastAdShownTime = engine::DateTime::UtcNow();
        m.loadInterestitials();
        Facade().AdShowingAtTheMoment = false;
        // The close action is left to Update, which tests this flag right after the drain. It
        // therefore runs in the same frame, but after the reload and after the other handlers of
        // that batch.
        m.interAdClosed = true;
        Facade().enableOpenAdsWhichWereTemporarilyPaused();
    }));
    l.displayFailed = Relay<const std::string&, const std::string&>(inbox_, on([](InterestitialsManager&, const std::string&, const std::string& e) {
        Quillora::log("AdmobInterHandleAdFailedToShowAd event received with error: " + e);
        Facade().enableOpenAdsWhichWereTemporarilyPaused();
    }));
    l.revenuePaid = Relay<const std::string&, const AdInfo&>(inbox_, on([](InterestitialsManager&, const std::string&, const AdInfo& info) {
        Facade().lastAdShownTime = engine::DateTime::UtcNow();
        Facade().AdShowingAtTheMoment = true;
        Quillora_AppsFlyer::trackAdmobRevenue(info, AdFormats::Interestitial);
        FirebaseManager::Instance().logAdmobData(AdStatus::AdPaid, AdFormats::Interestitial, Facade().Placeholder_Inter,
                                                 Facade().Inter_subPlaceholder, &info);
    }));
    ServiceHub::Get().SecondNetwork().SetListener(kKind, std::move(l));
}

// Draining comes first so that a second-network close is answered in this same call. The first
// network's close action has already run inside the drain.
void InterestitialsManager::Update() {
    inbox_->Drain();
    if (interAdClosed) {
        interAdClosed = false;
        if (auto action = std::exchange(InterAdClosedCallBack, nullptr)) action();
    }
}

void InterestitialsManager::ScheduleRetry() { StartCoroutine(RetryAfter(retry.Fail())); }

// Goes back through loadInterestitials instead of one network's Load, so the flags are tested
// again after the wait: an ad that arrived meanwhile is not requested twice, and the second
// network is filled too if its flag is down.
engine::Routine InterestitialsManager::RetryAfter(double seconds) {
    co_await engine::WaitForSecondsRealtime{static_cast<float>(seconds)};
    loadInterestitials();
}

// Requests an ad from each configured network whose flag is down. With poor quality or no facade
// it returns without a request, and a retry that ends here schedules no further one.
void InterestitialsManager::loadInterestitials() {
    if (FirebaseManager::Instance().isQualityPoor()) return;
    Quillora* facade = Quillora::Instance();
    if (!facade) return;
    PlaceholderReader& reader = PlaceholderReader::Instance();
    auto& hub = ServiceHub::Get();
    if (reader.areInterAdmob && !AdmobAdAvailable) {
        FirebaseManager::Instance().logAdmobData(AdStatus::AdRequest, AdFormats::Interestitial, facade->Placeholder_Inter,
                                                 facade->Inter_subPlaceholder, nullptr);
        hub.SecondNetwork().Destroy(kKind, facade->AdmobInterID);
        // Raised before Load, so the flag means requested or loaded. Without this, another call
        // during loading would destroy the pending ad and start over.
        AdmobAdAvailable = true;
        hub.SecondNetwork().Load(kKind, facade->AdmobInterID);
    }
    if (reader.areInterMax && !MaxAdAvailable) {
        hub.FirstNetwork().Load(kKind, facade->ApplovoinInterestitialUnitID);
        FirebaseManager::Instance().logMaxAdData(AdStatus::AdRequest, AdFormats::Interestitial, facade->Placeholder_Inter,
                                                 facade->Inter_subPlaceholder, nullptr);
    }
    // Each pair is configured/available, read after the requests. With both networks configured
    // and both flags down on entry, it prints "admob 1/1, max 1/0", because the first network's
    // flag waits for its loaded event.
    Quillora::log("Inter load: admob " + std::to_string(reader.areInterAdmob) + "/" + std::to_string(AdmobAdAvailable) + ", max " +
                  std::to_string(reader.areInterMax) + "/" + std::to_string(MaxAdAvailable));
}

// Tells only whether the placement's network has an ad ready; the enabled, session and time rules
// are checked in ShowInterestitial. An unknown placement gives false and starts no load.
bool InterestitialsManager::isInterestitialReadyToShow(Placeholders placement, bool LoadNewInter) {
    const Placeholder* block = PlaceholderReader::Instance().getPlceHolderObj(placement);
    if (!block) return false;
    interTemp = *block;
    auto& hub = ServiceHub::Get();
    Quillora& facade = Facade();
    // Network 2 selects the second network; any other value falls to the first, as in
    // ShowInterestitial.
    bool ready = block->Inter.Network == 2 ? hub.SecondNetwork().IsReady(kKind, facade.AdmobInterID)
                                           : hub.FirstNetwork().IsReady(kKind, facade.ApplovoinInterestitialUnitID);
    // The answer was taken before this load, so the caller still gets false and has to ask again
    // later.
    if (!ready && LoadNewInter) loadInterestitials();
    return ready;
}

// Open ads are paused only once an ad is known to be ready, since the hidden and displayFailed
// handlers are what resume them. logRequest is false on fail-over, which keeps that show out of
// the show-request events.
bool InterestitialsManager::ShowOnSecond(bool logRequest) {
    Quillora& facade = Facade();
    auto& second = ServiceHub::Get().SecondNetwork();
    if (!second.IsReady(kKind, facade.AdmobInterID)) return false;
    facade.pauseOpenAdsTemporarily();
    if (logRequest)
        FirebaseManager::Instance().LogAdShowRequestedData(AdFormats::Interestitial, facade.Placeholder_Inter, facade.Inter_subPlaceholder,
                                                           FirebaseManager::kSecondNetworkTag);
    return second.Show(kKind, facade.AdmobInterID);
}

// The placement comes from the facade's Placeholder_Inter, so it must be set before the call. When
// one of the checks below refuses, closeAction is neither stored nor run.
bool InterestitialsManager::ShowInterestitial(std::function<void()> closeAction) {
    Quillora& facade = Facade();
    const Placeholder* block = PlaceholderReader::Instance().getPlceHolderObj(facade.Placeholder_Inter);
    if (!block) {
        Quillora::log("RV Json Object is Null. Check JSON");
        return false;
    }
    interTemp = *block;
    const AdType& inter = block->Inter;
    if (!inter.Enabled) {
        Quillora::log("Inter are Disabled from Json for Placeholder: " + PlaceholderName(facade.Placeholder_Inter));
        return false;
    }
    // The starting session itself is allowed: with StartFromSession 3, session 2 is refused and
    // session 3 passes.
    if (facade.SDKsessionNumber < inter.StartFromSession) {
        Quillora::log("Inters Cannot be Shown Due to Session Number. " + std::to_string(inter.StartFromSession) + " " +
                      std::to_string(facade.SDKsessionNumber));
        return false;
    }
    if (!facade.canShowInterBecauseOfTimeCheck()) {
        Quillora::log("Cannot Show Ads because of time.");
        return false;
    }
    FirebaseManager& analytics = FirebaseManager::Instance();
    if (inter.Network == 2) {
        if (ShowOnSecond(true)) {
            // Storing the action after Show is in time, because the hidden event waits in the
            // inbox until a later drain.
            InterAdClosedCallBack = std::move(closeAction);
            return true;
        }
        Quillora::log("Admob Inter Ad Failed to Show.");
        analytics.logAdmobData(AdStatus::AdFailedToShowIsNull, AdFormats::Interestitial, facade.Placeholder_Inter,
                               facade.Inter_subPlaceholder, nullptr);
        loadInterestitials();
        return false;
    }
    auto& first = ServiceHub::Get().FirstNetwork();
    if (first.IsReady(kKind, facade.ApplovoinInterestitialUnitID)) {
        facade.pauseOpenAdsTemporarily();
        analytics.LogAdShowRequestedData(AdFormats::Interestitial, facade.Placeholder_Inter, facade.Inter_subPlaceholder,
                                         FirebaseManager::kFirstNetworkTag);
        InterAdClosedCallBack = std::move(closeAction);
        return first.Show(kKind, facade.ApplovoinInterestitialUnitID);
    }
    Quillora::log("Max Inter Ad Failed to Show.");
    analytics.logMaxAdData(AdStatus::AdFailedToShowIsNull, AdFormats::Interestitial, facade.Placeholder_Inter,
                           facade.Inter_subPlaceholder, nullptr);
    // Called before the fail-over, yet a second-network ad that is already loaded survives,
    // because its raised flag makes loadInterestitials skip that network.
    loadInterestitials();
    if (!facade.ShowAdmobOnMaxFailOver) return false;
    Quillora::log("Trying to Show Admob on Max FailOver.");
    if (ShowOnSecond(false)) {
        InterAdClosedCallBack = std::move(closeAction);
        return true;
    }
    Quillora::log("Admob Inter Ad Failed to Show.");
    analytics.logAdmobData(AdStatus::AdFailedToShow, AdFormats::Interestitial, facade.Placeholder_Inter, facade.Inter_subPlaceholder,
                           nullptr);
    loadInterestitials();
    return false;
}
