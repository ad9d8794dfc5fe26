/*
 * Runs the small banner and the MREC of one ad network, with first_ deciding which network, unit
 * ids and log calls are used. Start installs one listener per kind; a show call then drops the old
 * view and starts a load, and the outcome comes back through the inbox to the On... handlers. The
 * hide flags link the two halves, so that a hide during loading still counts when the view
 * arrives. A failed load on the first network can be handed to the second network's views.
 */
#include "services/Banners.h"

#include "engine/services/ServiceHub.h"
#include "services/AdsConfig.h"
#include "services/AttributionBridge.h"
#include "services/FirebaseManager.h"
#include "services/Quillora.h"

using engine::services::AdInfo;
using engine::services::AdUnitKind;

namespace {
// Any kind other than MRec is reported as a plain banner.
AdFormats FormatOf(AdUnitKind kind) { return kind == AdUnitKind::MRec ? AdFormats::MedRect : AdFormats::Banner; }
}  // namespace

engine::services::SimulatedAdNetwork& BannerViews::Network() const {
    auto& hub = engine::services::ServiceHub::Get();
    return first_ ? hub.FirstNetwork() : hub.SecondNetwork();
}

const char* BannerViews::Tag() const { return first_ ? FirebaseManager::kFirstNetworkTag : FirebaseManager::kSecondNetworkTag; }

std::string BannerViews::UnitOf(AdUnitKind kind) const {
    Quillora* q = Quillora::Instance();
    // Without a facade there are no configured units, and the id is empty.
    if (!q) return {};
    if (first_) return kind == AdUnitKind::MRec ? q->ApplovinBigBannerUnitID : q->ApplovinBannerUnitID;
    return kind == AdUnitKind::MRec ? q->AdmobBigBannerID : q->AdmobBannerID;
}

void BannerViews::Start() {
    // The listeners can outlast this object, so each handler goes through the Ref and does nothing
    // once it is gone.
    engine::Ref<BannerViews> self(this);
    // Both kinds share the same handlers; each closure keeps its own copy of kind to tell them
    // apart.
    for (AdUnitKind kind : {AdUnitKind::Banner, AdUnitKind::MRec}) {
        engine::services::AdListener l;
        l.loaded = Relay<const std::string&>(inbox_, [self, kind](const std::string&) {
            if (BannerViews* b = self.Get()) b->OnLoaded(kind);
        });
        l.loadFailed = Relay<const std::string&, const std::string&>(inbox_, [self, kind](const std::string&, const std::string& e) {
            if (BannerViews* b = self.Get()) b->OnFailed(kind, e);
        });
        l.revenuePaid = Relay<const std::string&, const AdInfo&>(inbox_, [self, kind](const std::string&, const AdInfo& info) {
            if (BannerViews* b = self.Get()) b->OnPaid(kind, info);
        });
        l.clicked = Relay<const std::string&>(inbox_, [self, kind](const std::string&) {
            if (BannerViews* b = self.Get()) b->OnClicked(kind);
        });
        Network().SetListener(kind, std::move(l));
    }
}

// Reduces the anchor to the edge it touches: TopLeft gives "top", BottomCenter "bottom". Anchors
// on neither edge give an empty text, so no collapse direction is set.
std::string BannerViews::CollapsibleExtra(BannerAnchor anchor) {
    switch (anchor) {
        case BannerAnchor::Top: case BannerAnchor::TopLeft: case BannerAnchor::TopRight: case BannerAnchor::TopCenter: return "top";
        case BannerAnchor::Bottom: case BannerAnchor::BottomLeft: case BannerAnchor::BottomRight: case BannerAnchor::BottomCenter:
            return "bottom";
        default: return "";
    }
}

bool BannerViews::ShowBanner(BannerSize size, BannerAnchor anchor, bool collapsible, bool adaptive) {
    Quillora* q = Quillora::Instance();
    // Takes back an earlier hide; left set, it would make OnLoaded destroy the view requested now.
    // This and the anchor are stored before the early returns, so they hold even when the call
    // fails.
    bannerHideCallSent = false;
    CurrentSimpleBannerPosition = anchor;
    if (!q) return false;
    // Only the first network is held back until its SDK is ready. The early call is noted on the
    // facade, and nothing is loaded.
    if (first_ && !q->isSDKInitialized()) {
        q->bannerCalledBeforeInit = true;
        Quillora::log(" Calling Show Banner SDK is not Initialized. Make sure you have called init funtion.");
        return false;
    }
    // Adaptive wins over the size passed in, which is then not remembered.
    CurrentSimpleBannerSize = adaptive ? BannerSize::Adaptive : size;
    Quillora::log(adaptive ? "Showing Adaptive Banner" : "Showing Custom Size Banner");
    // Cleared on each show that gets this far, so a collapsible banner's extra does not carry over
    // to a plain one.
    lastExtra_.clear();
    // Needs all three: the second network, the caller's wish and the configured switch.
    if (!first_ && collapsible && PlaceholderReader::Instance().later.AreExpandableBanner) {
        Quillora::log("Banners are Collapseable");
        lastExtra_ = CollapsibleExtra(anchor);
    }
    // Showing always replaces the previous view of this network.
    Network().Destroy(AdUnitKind::Banner, UnitOf(AdUnitKind::Banner));
    Network().Load(AdUnitKind::Banner, UnitOf(AdUnitKind::Banner));
    FirebaseManager& analytics = FirebaseManager::Instance();
    if (first_) analytics.logMaxAdData(AdStatus::AdRequest, AdFormats::Banner, q->Placeholder_Banner, q->banner_subPlaceholder, nullptr);
    else analytics.logAdmobData(AdStatus::AdRequest, AdFormats::Banner, q->Placeholder_Banner, q->banner_subPlaceholder, nullptr);
    // True means requested, not visible: bannerBeingShown turns true only in OnLoaded.
    return true;
}

bool BannerViews::showBigBanner(BannerAnchor anchor) {
    Quillora* q = Quillora::Instance();
    // The MREC has its own hide flag, so hiding one kind leaves a pending load of the other alone.
    bigBannerHideCallSent = false;
    CurrentBigBannerPosition = anchor;
    if (!q) return false;
    // Same guard as in ShowBanner, but here the early call leaves no mark on the facade.
    if (first_ && !q->isSDKInitialized()) {
        Quillora::log("SDK is not Initialized. Make sure you have called init function.");
        return false;
    }
    Network().Destroy(AdUnitKind::MRec, UnitOf(AdUnitKind::MRec));
    Network().Load(AdUnitKind::MRec, UnitOf(AdUnitKind::MRec));
    FirebaseManager& analytics = FirebaseManager::Instance();
    if (first_) analytics.logMaxAdData(AdStatus::AdRequest, AdFormats::MedRect, q->Placeholder_BigBanner, q->Bigbanner_subPlaceholder, nullptr);
    else analytics.logAdmobData(AdStatus::AdRequest, AdFormats::MedRect, q->Placeholder_BigBanner, q->Bigbanner_subPlaceholder, nullptr);
    return true;
}

void BannerViews::hideBanner() {
    // Stays set after the view is destroyed, to catch a load still under way. The next ShowBanner
    // or the late load clears it.
    bannerHideCallSent = true;
    bannerBeingShown = false;
    Quillora::log("Hiding BannerAds");
    Network().Destroy(AdUnitKind::Banner, UnitOf(AdUnitKind::Banner));
}

void BannerViews::hideBigBanner() {
    bigBannerHideCallSent = true;
    BigbannerBeingShown = false;
    Network().Destroy(AdUnitKind::MRec, UnitOf(AdUnitKind::MRec));
}

void BannerViews::OnLoaded(AdUnitKind kind) {
    const bool big = kind == AdUnitKind::MRec;
    Quillora::log(std::string(big ? "BigBanner" : "Banner") + " loaded, network: " + Tag());
    // References, so one body serves both kinds and the writes below land in the members.
    bool& hideSent = big ? bigBannerHideCallSent : bannerHideCallSent;
    bool& shown = big ? BigbannerBeingShown : bannerBeingShown;
    // Show, hide, then loaded: the flag is true here, the view is destroyed and the flag is used
    // up, so the next load is judged afresh.
    if (hideSent) {
        // Hidden while it loaded: it never stays on screen.
        hideSent = false;
        shown = false;
        Network().Destroy(kind, UnitOf(kind));
        return;
    }
    shown = true;
}

void BannerViews::OnFailed(AdUnitKind kind, const std::string& error) {
    Quillora* q = Quillora::Instance();
    const bool big = kind == AdUnitKind::MRec;
    Quillora::log(std::string(big ? "BigBanner" : "Banner") + " failed to load: " + error);
    // Without a facade only the report is skipped; the shown flag further down is still cleared.
    if (q) {
        FirebaseManager& analytics = FirebaseManager::Instance();
        const Placeholders placement = big ? q->Placeholder_BigBanner : q->Placeholder_Banner;
        const std::string& sub = big ? q->Bigbanner_subPlaceholder : q->banner_subPlaceholder;
        if (first_) analytics.logMaxAdData(AdStatus::AdFailedToShow, FormatOf(kind), placement, sub, nullptr);
        else analytics.logAdmobData(AdStatus::AdFailedToShow, FormatOf(kind), placement, sub, nullptr);
    }
    (big ? BigbannerBeingShown : bannerBeingShown) = false;
    AdmobBanners* second = AdmobBanners::Instance();
    // Only the first network hands over, so a failure of the second ends here and the two cannot
    // call each other in a loop. The facade's switch and an existing second view are needed as
    // well.
    if (!first_ || !q || !q->ShowAdmobOnMaxFailOver || !second) return;
    if (big) {
        Quillora::log("Big Banner Ads Failed to Show for Max Trying Admob.");
        // The second view's own remembered anchor is used, not the one of the failed request; the
        // small banner below does the same with anchor and size.
        second->showBigBanner(second->CurrentBigBannerPosition);
    } else {
        Quillora::log("Banner Ads Failed to Show for Max Trying Admob.");
        // A missing placeholder block counts as not adaptive.
        const Placeholder* block = PlaceholderReader::Instance().getPlceHolderObj(PlaceholderReader::SimpleBannerPlaceHolder);
        second->ShowBanner(second->CurrentSimpleBannerSize, second->CurrentSimpleBannerPosition, q->mBannerExpandable,
                           block && block->SimpleBanner.Adaptive);
    }
}

void BannerViews::OnPaid(AdUnitKind kind, const AdInfo& info) {
    Quillora* q = Quillora::Instance();
    if (!q) return;
    const bool big = kind == AdUnitKind::MRec;
    const Placeholders placement = big ? q->Placeholder_BigBanner : q->Placeholder_Banner;
    const std::string& sub = big ? q->Bigbanner_subPlaceholder : q->banner_subPlaceholder;
    FirebaseManager& analytics = FirebaseManager::Instance();
    if (first_) {
        // The gate covers the two analytics calls only; the revenue goes on to attribution even
        // when it is closed.
        if (analytics.isFirebaseOkToUse()) {
            analytics.LogImpression(info, ToString(FormatOf(kind)));
            analytics.logMaxAdData(AdStatus::AdPaid, FormatOf(kind), placement, sub, &info);
        }
        Quillora_AppsFlyer::trackMaxRevenue(info, FormatOf(kind));
    } else {
        // 1250000 micros are logged as 1.250000 with the ad's currency.
        Quillora::log("Banner paid " + std::to_string(info.valueMicros / 1e6) + " " + info.currency);
        Quillora_AppsFlyer::trackAdmobRevenue(info, FormatOf(kind));
        // A paid event carries the ad's info; requests, failures and clicks pass null.
        analytics.logAdmobData(AdStatus::AdPaid, FormatOf(kind), placement, sub, &info);
    }
}

void BannerViews::OnClicked(AdUnitKind kind) {
    Quillora* q = Quillora::Instance();
    if (!q) return;
    Quillora::log("BannerAd Clicked");
    // The facade is told before the click is reported, in the same way for both networks and both
    // kinds.
    q->pauseOpenAdsTemporarily();
    q->isBannerClicked = true;
    const bool big = kind == AdUnitKind::MRec;
    FirebaseManager& analytics = FirebaseManager::Instance();
    const Placeholders placement = big ? q->Placeholder_BigBanner : q->Placeholder_Banner;
    const std::string& sub = big ? q->Bigbanner_subPlaceholder : q->banner_subPlaceholder;
    if (first_) analytics.logMaxAdData(AdStatus::AdClick, FormatOf(kind), placement, sub, nullptr);
    else analytics.logAdmobData(AdStatus::AdClick, FormatOf(kind), placement, sub, nullptr);
}
