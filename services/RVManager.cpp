/*
 * Loads and shows rewarded videos from two ad networks and runs the caller's callback once a
 * reward is earned. Network events pass through an inbox that Update drains, so the handlers run
 * in the frame update. BeginShow pauses open ads, clears old reward state and stores the callback;
 * a reward event then only sets a flag, and the close decides whether to pay. The first network
 * pays inside its close handler, while the second marks the ad closed and leaves payment to
 * Update. Closing an ad, or finding none ready to show, also asks for a new load.
 */
#include "services/RVManager.h"

#include "services/AttributionBridge.h"

#include "engine/persist/DateTime.h"
#include "engine/services/ServiceHub.h"
#include "services/AdsConfig.h"
#include "services/FirebaseManager.h"
#include "services/Quillora.h"

using engine::services::AdInfo;
using engine::services::AdListener;
using engine::services::AdUnitKind;
using engine::services::ServiceHub;

namespace {
constexpr AdUnitKind kKind = AdUnitKind::Rewarded;
// Dereferences the singleton without a test, so a facade must exist whenever this is used.
// loadRewardedVideoAds does its own null check first.
Quillora& Facade() { return *Quillora::Instance(); }
// Labels the event with the facade's RV placement at the time of logging, not the one current when
// the ad was loaded. The info stays null for events that carry no revenue.
void LogAdmob(AdStatus status, const AdInfo* info = nullptr) {
    FirebaseManager::Instance().logAdmobData(status, AdFormats::RewardedVideo, Facade().Placeholder_RV, Facade().RV_subPlaceholder, info);
}
void LogMax(AdStatus status, const AdInfo* info = nullptr) {
    FirebaseManager::Instance().logMaxAdData(status, AdFormats::RewardedVideo, Facade().Placeholder_RV, Facade().RV_subPlaceholder, info);
}
}  // namespace

// Only attaches the listeners; no ad is requested here.
void RVManager::Start() {
    BindFirstNetwork();
    BindSecondNetwork();
}

void RVManager::BindFirstNetwork() {
    engine::Ref<RVManager> self(this);
    // Wraps a handler so that the manager is looked up when the event is handled. If it has been
    // destroyed by then, the event is ignored.
    auto on = [self](auto body) {
        return [self, body](auto&&... args) {
            if (RVManager* m = self.Get()) body(*m, args...);
        };
    };
    AdListener l;
    l.loaded = Relay<const std::string&>(inbox_, on([](RVManager& m, const std::string&) {
        m.retry.Reset();
        Quillora::log("Max RV loaded from FirstNetwork");
    }));
    // Fail returns the wait in seconds before the next attempt, and a successful load resets that
    // retry state.
    l.loadFailed = Relay<const std::string&, const std::string&>(inbox_, on([](RVManager& m, const std::string&, const std::string&) {
        Quillora::log("HandleRewardedAdFailedToLoad event received");
        m.StartCoroutine(m.RetryAfter(m.retry.Fail()));
    }));
    // Only notes the reward. Payment waits for the ad to be hidden, so the game's callback does
    // not run behind a visible ad.
    l.rewarded = Relay<const std::string&>(inbox_, on([](RVManager& m, const std::string&) { m.rewardedVideoAdisCompleted = true; }));
    l.hidden = Relay<const std::string&>(inbox_, on([](RVManager& m, const std::string&) { m.OnFirstNetworkHidden(); }));
    // BeginShow paused open ads for this video, so a failed display has to resume them here.
    l.displayFailed = Relay<const std::string&, const std::string&>(inbox_, on([](RVManager&, const std::string&, const std::string& e) {
        Facade().enableOpenAdsWhichWereTemporarilyPaused();
        Quillora::log("Max RV failed to display: " + e);
    }));
    // The revenue event also marks an ad as showing and stamps the time; OnFirstNetworkHidden
    // stamps it again and clears the mark.
    l.revenuePaid = Relay<const std::string&, const AdInfo&>(inbox_, on([](RVManager&, const std::string&, const AdInfo& info) {
        FirebaseManager::Instance().LogImpression(info, "REWARDED");
        Facade().lastAdShownTime = engine::DateTime::UtcNow();
        Facade().AdShowingAtTheMoment = true;
        Quillora_AppsFlyer::trackMaxRevenue(info, AdFormats::RewardedVideo);
        LogMax(AdStatus::AdPaid, &info);
    }));
    l.clicked = Relay<const std::string&>(inbox_, on([](RVManager&, const std::string&) { LogMax(AdStatus::AdClick); }));
    ServiceHub::Get().FirstNetwork().SetListener(kKind, std::move(l));
}

// Differs from the first network in two ways: readiness is also tracked in isAdmobRVAvailable, and
// the close handler leaves payment to Update. A failed load is only logged, with no timed retry.
void RVManager::BindSecondNetwork() {
    engine::Ref<RVManager> self(this);
    auto on = [self](auto body) {
        return [self, body](auto&&... args) {
            if (RVManager* m = self.Get()) body(*m, args...);
        };
    };
    AdListener l;
    l.loaded = Relay<const std::string&>(inbox_, on([](RVManager& m, const std::string&) { m.isAdmobRVAvailable = true; }));
    l.loadFailed = Relay<const std::string&, const std::string&>(inbox_, on([](RVManager&, const std::string&, const std::string& e) {
        Quillora::log("Admob RV failed to load: " + e);
    }));
    // The ad is used up once displayed. Clearing the flag now lets the load at close request a new
    // one, since loadRewardedVideoAds skips this network while the flag is true.
    l.displayed = Relay<const std::string&>(inbox_, on([](RVManager& m, const std::string&) { m.isAdmobRVAvailable = false; }));
    l.rewarded = Relay<const std::string&>(inbox_, on([](RVManager& m, const std::string&) { m.rewardedVideoAdisCompleted = true; }));
    l.hidden = Relay<const std::string&>(inbox_, on([](RVManager& m, const std::string&) {
        Facade().lastAdShownTime = engine::DateTime::UtcNow();
        m.loadRewardedVideoAds();
        Facade().AdShowingAtTheMoment = false;
        // Picked up by Update after the inbox has been drained, so a reward handled after the
        // close but in the same drain still counts.
        m.rewardedVideoAdClosed = true;
        Facade().enableOpenAdsWhichWereTemporarilyPaused();
    }));
    l.displayFailed = Relay<const std::string&, const std::string&>(inbox_, on([](RVManager& m, const std::string&, const std::string& e) {
        Quillora::log("Admob RV failed to show: " + e);
        m.isAdmobRVAvailable = false;
    }));
    l.revenuePaid = Relay<const std::string&, const AdInfo&>(inbox_, on([](RVManager& m, const std::string&, const AdInfo& info) {
        m.isAdmobRVAvailable = false;
        Quillora::log("Admob Ad Paid.");
        Facade().lastAdShownTime = engine::DateTime::UtcNow();
        Facade().AdShowingAtTheMoment = true;
        Quillora_AppsFlyer::trackAdmobRevenue(info, AdFormats::RewardedVideo);
        LogAdmob(AdStatus::AdPaid, &info);
    }));
    l.clicked = Relay<const std::string&>(inbox_, on([](RVManager&, const std::string&) { LogAdmob(AdStatus::AdClick); }));
    ServiceHub::Get().SecondNetwork().SetListener(kKind, std::move(l));
}

// Requests the next ad first, then pays if a reward was noted and a callback is stored. A close
// without a reward pays nothing.
void RVManager::OnFirstNetworkHidden() {
    Facade().lastAdShownTime = engine::DateTime::UtcNow();
    loadRewardedVideoAds();
    Facade().AdShowingAtTheMoment = false;
    if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted) {
        // The stored callback is emptied before it runs, so it can pay only once, and a new
        // callback stored from inside the action is not wiped afterwards.
        auto action = std::exchange(rewardedVideoAdCallbackAction, nullptr);
        rewardedVideoAdisCompleted = false;
        action();
    }
    rewardedVideoAdisCompleted = false;  // a reward arriving after this close must not pay a later ad
    Facade().enableOpenAdsWhichWereTemporarilyPaused();
}

// Drains the events first, then settles a second-network close. Reward plus close runs the
// callback; close without a reward only logs.
void RVManager::Update() {
    inbox_->Drain();
    if (!rewardedVideoAdClosed) return;
    // Consumed at once so that one close is settled in one frame only.
    rewardedVideoAdClosed = false;
    if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted) {
        rewardedVideoAdisCompleted = false;
        auto action = std::exchange(rewardedVideoAdCallbackAction, nullptr);
        action();
    } else {
        Quillora::log("Rewarded Video Ad is not completed or callback is Null.");
    }
    rewardedVideoAdisCompleted = false;
}

// Goes back through loadRewardedVideoAds, so its quality and readiness checks apply again after
// the wait.
engine::Routine RVManager::RetryAfter(double seconds) {
    co_await engine::WaitForSecondsRealtime{static_cast<float>(seconds)};
    loadRewardedVideoAds();
}

// One call can request ads from both networks, each with its own config switch and readiness test.
// Repeated calls from closes, retries and failed shows therefore leave a ready ad alone. A retry
// after a first-network failure also requests the second network if that is enabled and has no ad.
void RVManager::loadRewardedVideoAds() {
    if (FirebaseManager::Instance().isQualityPoor()) return;
    Quillora* facade = Quillora::Instance();
    if (!facade) return;
    Quillora::log("Loading Rewarded Ads.");
    PlaceholderReader& reader = PlaceholderReader::Instance();
    auto& hub = ServiceHub::Get();
    if (reader.areRewardedAdmob && !isAdmobRVAvailable) {
        LogAdmob(AdStatus::AdRequest);
        // The old ad for this unit is destroyed before its replacement is requested.
        hub.SecondNetwork().Destroy(kKind, facade->AdmobRVideoID);
        hub.SecondNetwork().Load(kKind, facade->AdmobRVideoID);
    }
    if (reader.areRewardedMax && !hub.FirstNetwork().IsReady(kKind, facade->ApplovoinRewardedVideoUnitID)) {
        LogMax(AdStatus::AdRequest);
        hub.FirstNetwork().Load(kKind, facade->ApplovoinRewardedVideoUnitID);
    }
}

// Has to run before Show, so that the flags are clean and the callback is in place when the ad's
// events arrive. A callback left over from an earlier ad is replaced and will not run.
void RVManager::BeginShow(std::function<void()> completed) {
    Facade().pauseOpenAdsTemporarily();
    // A reward still in flight from an earlier ad must not pay this one.
    rewardedVideoAdisCompleted = false;
    rewardedVideoAdClosed = false;
    rewardedVideoAdCallbackAction = std::move(completed);
}

// Shows the video for the facade's current Placeholder_RV, which must be set beforehand. Returns
// false when refused, otherwise what the network's Show returns. The callback is moved only once
// an ad is ready, so a failed first attempt still has it for the failover.
bool RVManager::showRewardedVideoAds(std::function<void()> completed) {
    Quillora& facade = Facade();
    if (!facade.AdsSDKInitialized) {
        Quillora::log("SDK is not Initialized. Make sure you have called init function.");
        return false;
    }
    const Placeholder* block = PlaceholderReader::Instance().getPlceHolderObj(facade.Placeholder_RV);
    if (!block) {
        Quillora::log("RV Json Object is Null. Check JSON");
        return false;
    }
    if (!block->RV.Enabled) {
        Quillora::log("RV are Disabled from Json for Placeholder: " + PlaceholderName(facade.Placeholder_RV));
        return false;
    }
    auto& hub = ServiceHub::Get();
    auto& second = hub.SecondNetwork();
    auto& first = hub.FirstNetwork();
    FirebaseManager& analytics = FirebaseManager::Instance();
    if (block->RV.Network == 2) {
        if (second.IsReady(kKind, facade.AdmobRVideoID)) {
            BeginShow(std::move(completed));
            analytics.LogAdShowRequestedData(AdFormats::RewardedVideo, facade.Placeholder_RV, facade.RV_subPlaceholder,
                                             FirebaseManager::kSecondNetworkTag);
            return second.Show(kKind, facade.AdmobRVideoID);
        }
        // No ad is ready: a load is started for a later attempt, but this call still returns
        // false. Network 2 has no failover to the first network.
        LogAdmob(AdStatus::AdFailedToShowIsNull);
        loadRewardedVideoAds();
        return false;
    }
    if (first.IsReady(kKind, facade.ApplovoinRewardedVideoUnitID)) {
        BeginShow(std::move(completed));
        analytics.LogAdShowRequestedData(AdFormats::RewardedVideo, facade.Placeholder_RV, facade.RV_subPlaceholder,
                                         FirebaseManager::kFirstNetworkTag);
        return first.Show(kKind, facade.ApplovoinRewardedVideoUnitID);
    }
    LogMax(AdStatus::AdFailedToShowIsNull);
    // This load runs before the failover below. A second-network ad marked in isAdmobRVAvailable
    // is left in place, so it can still be shown.
    loadRewardedVideoAds();
    Quillora::log("Max RV Failed to Show.");
    // The second network stands in only when the facade allows it; otherwise the missing
    // first-network ad ends the call.
    if (!facade.ShowAdmobOnMaxFailOver) return false;
    Quillora::log("Trying to Show Admob RV on Max RV Fail");
    if (second.IsReady(kKind, facade.AdmobRVideoID)) {
        BeginShow(std::move(completed));
        return second.Show(kKind, facade.AdmobRVideoID);
    }
    Quillora::log("Admob RV Failed to Show on Max RV Fail");
    LogAdmob(AdStatus::AdFailedToShow);
    loadRewardedVideoAds();
    return false;
}

// Answers for the placement's configured network alone, so a second-network ad usable through the
// failover does not count. With load set, a missing ad is requested, but this call still returns
// false.
bool RVManager::isRewardedVideoAdAvailable(Placeholders placement, bool load) {
    const Placeholder* block = PlaceholderReader::Instance().getPlceHolderObj(placement);
    if (!block) {
        Quillora::log("RV Json Object is Null. Check JSON");
        return false;
    }
    if (!block->RV.Enabled) {
        Quillora::log("RV are Disabled from Json for Placeholder: " + PlaceholderName(placement));
        return false;
    }
    auto& hub = ServiceHub::Get();
    Quillora& facade = Facade();
    if (block->RV.Network == 2) {
        if (hub.SecondNetwork().IsReady(kKind, facade.AdmobRVideoID)) return true;
        if (load) loadRewardedVideoAds();
        Quillora::log("Admob RewardedAd is Null");
        return false;
    }
    bool ready = hub.FirstNetwork().IsReady(kKind, facade.ApplovoinRewardedVideoUnitID);
    if (!ready && load) loadRewardedVideoAds();
    return ready;
}
