/*
 * Shows a rewarded interstitial and turns the network's events into one outcome for the caller.
 * Start registers listeners that are relayed through the inbox. Update drains it, which sets
 * flags, and then reads those flags to run the caller's action or to start a delayed load. A
 * refused show sets the same flags, so its failure is also reported from Update and not from
 * inside the call.
 */
#include "services/AdmobRVInter.h"

#include "engine/services/ServiceHub.h"
#include "services/AttributionBridge.h"
#include "services/FirebaseManager.h"
#include "services/Quillora.h"

using engine::services::AdInfo;
using engine::services::AdUnitKind;

namespace {
constexpr AdUnitKind kKind = AdUnitKind::RewardedInterstitial;
engine::services::SimulatedAdNetwork& Network() { return engine::services::ServiceHub::Get().SecondNetwork(); }
std::string Unit() {
    Quillora* q = Quillora::Instance();
    return q ? q->AdmobRVInterID : std::string();
}
}  // namespace

void AdmobRVInter::Start() {
    // The listeners ask this Ref for the object when an event is handled, so an event that comes
    // after the object is gone does nothing.
    engine::Ref<AdmobRVInter> self(this);
    auto on = [self](auto body) {
        return [self, body](auto&&... args) {
            if (AdmobRVInter* m = self.Get()) body(*m, args...);
        };
    };
    engine::services::AdListener l;
    l.loaded = Relay<const std::string&>(inbox_, on([](AdmobRVInter&, const std::string& unit) { Quillora::log("RV Inter loaded: " + unit); }));
    l.loadFailed = Relay<const std::string&, const std::string&>(inbox_, on([](AdmobRVInter& m, const std::string&, const std::string& e) {
        Quillora::log("rewarded interstitial ad failed to load an ad with error : " + e);
        m.CurrentlyTheAdIsBeingLoaded = false;
    }));
    l.displayed = Relay<const std::string&>(inbox_, on([](AdmobRVInter& m, const std::string&) {
        m.CurrentlyTheAdIsBeingLoaded = false;
        if (Quillora* q = Quillora::Instance()) q->pauseOpenAdsTemporarily();
    }));
    l.rewarded = Relay<const std::string&>(inbox_, on([](AdmobRVInter& m, const std::string&) { m.adRewarded = true; }));
    // The close settles the outcome: exchange reads and clears adRewarded, so a reward noted
    // before the close gives adCompleted, none gives adFailed, and the reward can't count again
    // for the next ad.
    l.hidden = Relay<const std::string&>(inbox_, on([](AdmobRVInter& m, const std::string&) {
        if (Quillora* q = Quillora::Instance()) q->enableOpenAdsWhichWereTemporarilyPaused();
        Quillora::log("Rewarded interstitial ad closed.");
        (std::exchange(m.adRewarded, false) ? m.adCompleted : m.adFailed) = true;
        m.CurrentlyTheAdIsBeingLoaded = false;
        m.invokeLoadCall = true;
    }));
    l.displayFailed = Relay<const std::string&, const std::string&>(inbox_, on([](AdmobRVInter& m, const std::string&, const std::string& e) {
        m.CurrentlyTheAdIsBeingLoaded = false;
        m.adFailed = true;
        Quillora::log("Rewarded interstitial ad failed to open full screen content with error : " + e);
        m.invokeLoadCall = true;
    }));
    l.revenuePaid = Relay<const std::string&, const AdInfo&>(inbox_, on([](AdmobRVInter&, const std::string&, const AdInfo& info) {
        Quillora* q = Quillora::Instance();
        if (!q) return;
        Quillora_AppsFlyer::trackAdmobRevenue(info, AdFormats::RewardedInterestitial);
        FirebaseManager::Instance().logAdmobData(AdStatus::AdPaid, AdFormats::RewardedInterestitial, q->Placeholder_RVInter,
                                                 q->RVInter_subPlaceholder, &info);
    }));
    Network().SetListener(kKind, std::move(l));
}

void AdmobRVInter::Update() {
    // Drained first so that flags set by these events are acted on below in the same frame. A
    // callback is moved out of its member before it runs, so an action that calls showAdmobRVInter
    // can store new actions without having them wiped.
    inbox_->Drain();
    if (std::exchange(adCompleted, false) && rvCompletedCallBack) std::exchange(rvCompletedCallBack, {})();
    if (std::exchange(adFailed, false) && rvFailedCallBack) std::exchange(rvFailedCallBack, {})();
    // Closes and refusals share one counter: without a Reset the first waits 2 s, the second 4 s,
    // the sixth and later ones 64 s.
    if (std::exchange(invokeLoadCall, false)) StartCoroutine(LoadAfter(retry.Fail()));
}

engine::Routine AdmobRVInter::LoadAfter(double seconds) {
    co_await engine::WaitForSecondsRealtime{static_cast<float>(seconds)};
    loadAdmobRVInter();
}

void AdmobRVInter::loadAdmobRVInter() {
    // The flag stays set after a fill, until the ad is displayed, so a repeated call doesn't reach
    // Destroy while a loaded ad is waiting.
    if (FirebaseManager::Instance().isQualityPoor() || CurrentlyTheAdIsBeingLoaded) return;
    Quillora* q = Quillora::Instance();
    if (!q) return;
    CurrentlyTheAdIsBeingLoaded = true;
    FirebaseManager::Instance().logAdmobData(AdStatus::AdRequest, AdFormats::RewardedInterestitial, q->Placeholder_RVInter,
                                             q->RVInter_subPlaceholder, nullptr);
    Network().Destroy(kKind, Unit());
    Network().Load(kKind, Unit());
}

bool AdmobRVInter::isRewardedIntertitialAvailable() const { return Network().IsReady(kKind, Unit()); }

bool AdmobRVInter::showAdmobRVInter(Placeholders placement, std::function<void()> completed, std::function<void()> failed) {
    rvCompletedCallBack = std::move(completed);
    rvFailedCallBack = std::move(failed);
    Quillora* q = Quillora::Instance();
    const std::string sub = q ? q->RVInter_subPlaceholder : "Default";
    if (isRewardedIntertitialAvailable() && Network().Show(kKind, Unit())) {
        // Clears what an earlier ad may have left. This ad's reward comes through the inbox in a
        // later Drain, so it isn't lost here.
        adRewarded = false;
        FirebaseManager::Instance().LogAdShowRequestedData(AdFormats::RewardedInterestitial, placement, sub, FirebaseManager::kSecondNetworkTag);
        return true;
    }
    Quillora::log("Admob RV Inter Failed to Show. Either it is Null of is not Able to Show. Trying to Load Again.");
    // The caller gets false back first; the failed action runs in the next Update.
    adFailed = invokeLoadCall = true;
    FirebaseManager::Instance().logAdmobData(AdStatus::AdFailedToShow, AdFormats::RewardedInterestitial, placement, sub, nullptr);
    return false;
}
