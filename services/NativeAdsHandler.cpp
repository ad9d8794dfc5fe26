/*
 * Sets up the native ad once, in Start: it checks quality and the remote switch, shows or hides
 * the holder, then registers a listener on the second network and requests one ad. Later events
 * pass through inbox_ and take effect when it is drained.
 */
#include "services/NativeAdsHandler.h"

#include "engine/services/ServiceHub.h"
#include "services/AttributionBridge.h"
#include "services/FirebaseManager.h"
#include "services/Quillora.h"

using engine::services::AdInfo;
using engine::services::AdUnitKind;

void Quillora_NativeAdsHandler::Start() {
    FirebaseManager& analytics = FirebaseManager::Instance();
    // Leaves before the holder is touched, so with poor quality it keeps whatever active state it
    // had.
    if (analytics.isQualityPoor()) return;
    engine::GameObject* holder = nativeAdHolder.Get();
    // The switch is read only here, so a remote value applied after Start does not change this
    // handler.
    if (!analytics.EnableNativeAds) {
        if (holder) holder->SetActive(false);
        Quillora::log("NativeAds are Disabled.");
        return;
    }
    if (holder) holder->SetActive(true);
    engine::Ref<Quillora_NativeAdsHandler> self(this);
    engine::services::AdListener l;
    l.loaded = Relay<const std::string&>(inbox_, [self](const std::string&) {
        if (Quillora_NativeAdsHandler* h = self.Get()) h->loaded_ = true;
        Quillora::log("Native Ad Loaded.");
    });
    l.loadFailed = Relay<const std::string&, const std::string&>(inbox_, [](const std::string&, const std::string&) {
        Quillora::log("Native Ad Failed to Load.");
    });
    l.clicked = Relay<const std::string&>(inbox_, [](const std::string&) {
        Quillora::log("Native Ad Clicked.");
        if (Quillora* q = Quillora::Instance()) {
            q->pauseOpenAdsTemporarily();
            q->enableOpenAdsWhichWereTemporarilyPaused();
        }
    });
    l.revenuePaid = Relay<const std::string&, const AdInfo&>(inbox_, [](const std::string&, const AdInfo& info) {
        Quillora_AppsFlyer::trackAdmobRevenue(info, AdFormats::NativeAds);
        // Native revenue is reported under a fixed placement, Menu with "UI". The pointer refers
        // to the copy held by the queued task, valid while this handler runs.
        FirebaseManager::Instance().logAdmobData(AdStatus::AdPaid, AdFormats::NativeAds, Placeholders::Menu, "UI", &info);
    });
    auto& network = engine::services::ServiceHub::Get().SecondNetwork();
    // The listener goes in before Load so that no answer to the request can arrive without a
    // handler.
    network.SetListener(AdUnitKind::Native, std::move(l));
    network.Load(AdUnitKind::Native, "sn-native");
    Quillora::log("NativeAds are Enabled.");
}
