/*
 * Passes game events, ad steps and paid impressions on to the second analytics service and picks
 * up its remote configuration. Apart from isByteBrewInitialized, the static operations first ask
 * Enabled, and a null answer ends the call. Begin initialises the service and starts FetchRemote,
 * which either requests the values or schedules RetryFetch. The answer reaches the frame through
 * fetchDone_, and Update then runs the stored callback.
 */
#include "services/ByteBrewHelper.h"

#include <exception>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/ServiceHub.h"
#include "services/FirebaseManager.h"
#include "services/Quillora.h"

namespace {
// Written whatever the facade's log switch says.
void Log(const std::string& text) { engine::Log::Info("SecondAnalytics: " + text); }
engine::services::LocalSecondAnalytics& Service() { return engine::services::ServiceHub::Get().SecondAnalytics(); }
std::string Day() {
    Quillora* q = Quillora::Instance();
    return std::to_string(q ? q->UserDayPlayingTheGame : 0);
}
}  // namespace

// Gate and lookup in one: the relay comes back when the settings allow the call, otherwise null. A
// missing facade counts as disabled. A refused ad step is logged on each call, unlike the disabled
// setting.
ByteBrewHelper* ByteBrewHelper::Enabled(bool adStep) {
    ByteBrewHelper* relay = Instance();
    if (!relay) return nullptr;
    Quillora* q = Quillora::Instance();
    if (!q || !q->EnableByteBrew) {
        // Once a run: every event asks, and the answer does not change.
        if (!std::exchange(relay->disabledLogged_, true)) Log("disabled in the facade's settings");
        return nullptr;
    }
    if (adStep && (!FirebaseManager::Instance().SendRevDataToBB || !Service().IsInitialized())) {
        Log(std::string("ad step not sent: SendRevDataToBB ") + (FirebaseManager::Instance().SendRevDataToBB ? "on" : "off") +
            ", initialised " + (Service().IsInitialized() ? "yes" : "no"));
        return nullptr;
    }
    return relay;
}

void ByteBrewHelper::Begin() {
    if (!Enabled(false)) return;
    Service().Initialize();
    FetchRemote();
}

void ByteBrewHelper::Update() {
    // The exchange clears the flag as it reads it, so one answer runs the callback once; answers
    // arriving between two frames merge into one call.
    if (fetchDone_->exchange(false)) {
        remoteFetched_ = true;
        if (customRemoteValuesMethod) customRemoteValuesMethod();
        else Log("no remote-configuration callback set");
    }
}

void ByteBrewHelper::FetchRemote() {
    if (Service().IsInitialized()) {
        Log("fetching the remote configuration");
        if (retry_) StopCoroutine(retry_);
        retry_ = {};
        // The answer only raises the flag; the callback runs in the frame update.
        std::weak_ptr<std::atomic<bool>> done = fetchDone_;
        // The lambda holds a weak pointer, not the relay, so an answer that comes after the relay
        // is gone finds nothing to set.
        Service().UpdateRemoteConfig([done] {
            if (auto d = done.lock()) d->store(true);
        });
        return;
    }
    Log("Remote fetch failed. Retrying...");
    // The counter passes with 0 to 10 and stops at 11, which gives the eleven retries. Offline, no
    // retry is scheduled and the chain ends here.
    if (!Quillora::checkForInternetOnly() || retryCounter > kMaxRetries) return;
    ++retryCounter;
    if (retry_) StopCoroutine(retry_);
    retry_ = StartCoroutine(RetryFetch());
}

engine::Routine ByteBrewHelper::RetryFetch() {
    co_await engine::WaitForSeconds{3};
    // Cleared before the call because FetchRemote stops whatever retry_ holds, and that would be
    // this very coroutine.
    retry_ = {};
    FetchRemote();
}

// Asking has a side effect: when the service is not ready this starts its initialisation and still
// answers false, so the caller has to ask again.
bool ByteBrewHelper::isByteBrewInitialized() {
    if (Service().IsInitialized()) return true;
    Service().Initialize();
    return false;
}

// Replaces any earlier callback. Update does not replay an answer it has already handled, so set
// this before the fetch completes. With the relay disabled the action is dropped.
void ByteBrewHelper::setRemoteConfigOnSuccess(std::function<void()> action) {
    if (ByteBrewHelper* relay = Enabled(false)) relay->customRemoteValuesMethod = std::move(action);
}

void ByteBrewHelper::logCustomEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    if (!Enabled(false)) return;
    Service().CustomEvent(name, {{parameter, value}});
}

void ByteBrewHelper::LogAdShowRequestedData(AdFormats format, const std::string& placement, const std::string&, const std::string& tag) {
    ByteBrewHelper* relay = Enabled(true);
    if (!relay) return;
    Service().CustomEvent("ShowAdRequested", {{"Placeholder", placement},
                                              {"LevelNo", std::to_string(relay->currentLevelNumber)},
                                              {"AdPlatform", tag},
                                              {"LevelType", relay->currentLevelType},
                                              {"CurrentDay", Day()},
                                              {"AdFormat", ToString(format)}});
}

void ByteBrewHelper::logAdData(AdStatus status, AdFormats format, const std::string& placement, const std::string& sub,
                               const engine::services::AdInfo* info, bool first) {
    ByteBrewHelper* relay = Enabled(true);
    if (!relay) return;
    try {
        std::map<std::string, std::string> p = {{"Placeholder", placement}, {"SubPlaceholder", sub},
                                                {"LevelNo", std::to_string(relay->currentLevelNumber)},
                                                {"LevelType", relay->currentLevelType}, {"AdFormat", ToString(format)}};
        if (status == AdStatus::AdPaid) {
            // A paid step without data ends here, before the event, the counters and TrackAd.
            if (!info) return Log("Critical Issue Found, Max Data is Null and AdStatus is not Requesting. Check Integration.");
            p["AdPlatform"] = first ? FirebaseManager::kFirstNetworkTag : FirebaseManager::kSecondNetworkTag;
            p["Currency"] = first ? std::string("USD") : info->currency;
            // The first network's revenue is taken as it is, the second's is in millionths: 2500
            // micros become 0.0025, sent as "0.002500".
            p["Revenue"] = std::to_string(first ? info->revenue : static_cast<float>(info->valueMicros / 1e6));
            p["CurrentDay"] = Day();
            if (first) {
                p["AdSource"] = info->networkName;
                p["AdUnitName"] = info->unitId;
            }
        }
        Service().CustomEvent(ToString(status), std::move(p));
        if (status != AdStatus::AdPaid) return;
        relay->AdWatched(format);
        if (format == AdFormats::Banner) Service().TrackAd("Banner", placement);
        else if (format == AdFormats::Interestitial) Service().TrackAd("Interstitial", placement);
        else if (format == AdFormats::RewardedVideo) Service().TrackAd("Reward", placement);
    } catch (const std::exception& e) {
        Log(std::string("exception: ") + e.what());
    }
}

void ByteBrewHelper::AdWatched(AdFormats format) {
    if (format == AdFormats::RewardedVideo) ++totalRewardedVideoAds;
    else if (format == AdFormats::Interestitial) ++totalInterestitialAds;
}
