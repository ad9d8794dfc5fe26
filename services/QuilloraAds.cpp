// The facade's banners, rewarded interstitial and ad event buffer.
#include <exception>

#include "engine/core/GameObject.h"
#include "services/AdmobRVInter.h"
#include "services/AdsConfig.h"
#include "services/AttributionBridge.h"
#include "services/ByteBrewHelper.h"
#include "services/FirebaseManager.h"
#include "services/Quillora.h"
#include "services/RVManager.h"

namespace {
// Looks a config block up by its string key. The result can be null, so callers test it before
// reading any field.
const Placeholder* Block(const char* name) { return PlaceholderReader::Instance().getPlceHolderObj(name); }
}  // namespace

// Shows the simple banner after a chain of gates; a refusal just returns, with a log line for some
// of them. The placement, sub-placeholder and collapsible flag are stored only once the ads,
// internet and quality gates have passed, because ReshowBannersAfterOpenAd replays them later.
// Exceptions derived from std::exception end here as a log line and do not reach the caller.
void Quillora::ShowBanner(Placeholders placement, const std::string& subPlaceholder, BannerSize size, BannerAnchor secondNetworkAnchor,
                          BannerAnchor firstNetworkAnchor, bool collapsible) {
    try {
        if (!isAdsShow) return;
        if (!checkForInternetOnly()) return log("No Internet to Show Banner Ads");
        if (FirebaseManager::Instance().isQualityPoor()) return;
        Placeholder_Banner = placement;
        banner_subPlaceholder = subPlaceholder;
        mBannerExpandable = collapsible;
        const Placeholder* block = Block(PlaceholderReader::SimpleBannerPlaceHolder);
        if (!block) return log("Banners Json Object is Null. Check JSON");
        if (!block->SimpleBanner.Enabled) return log("Banners are Disabled from Json");
        // The start session is inclusive. With StartFromSession at 3, session 2 is refused and
        // logs "3/2", while session 3 goes on.
        if (SDKsessionNumber < block->SimpleBanner.StartFromSession)
            return log("Banners Cannot be Shown Due to Session Number." + std::to_string(block->SimpleBanner.StartFromSession) + "/" +
                       std::to_string(SDKsessionNumber));
        AdmobBanners* second = AdmobBanners::Instance();
        MaxBanners* first = MaxBanners::Instance();
        // The second network gets the size and anchor even when the first one draws the banner.
        // ReshowBannersAfterOpenAd reads the size back from this same object, whichever network
        // was used.
        if (second) second->setAdmobSizeAndPositionForBanners(size, secondNetworkAnchor);
        // Only the value 2 picks the second network; any other number, 0 included, means the
        // first.
        const bool onSecond = block->SimpleBanner.Network == 2;
        if (onSecond && second) second->ShowBanner(size, secondNetworkAnchor, collapsible, block->SimpleBanner.Adaptive);
        else if (!onSecond && first) first->ShowBanner(size, firstNetworkAnchor, collapsible, block->SimpleBanner.Adaptive);
        // Goes through the attribution gate, so the request may wait in the buffer instead of
        // being sent at once.
        SendShowRequest(AdFormats::Banner, placement, subPlaceholder,
                        onSecond ? FirebaseManager::kSecondNetworkTag : FirebaseManager::kFirstNetworkTag);
    } catch (const std::exception& e) {
        log(std::string("Exception While Showing Banner ") + e.what());
    }
}

// Follows the same path as ShowBanner, but reads the MedRect part of the simple banner block and
// also needs the SDK to be initialized. The placement is stored before that check, so a call
// refused by it still changes what a later reshow would use.
void Quillora::showBigBanner(Placeholders placement, const std::string& subPlaceholder, BannerAnchor secondNetworkAnchor,
                             BannerAnchor firstNetworkAnchor) {
    try {
        if (!isAdsShow) return;
        if (!checkForInternetOnly()) return log("No Internet to Show MRect Banner Ads");
        if (FirebaseManager::Instance().isQualityPoor()) return;
        Placeholder_BigBanner = placement;
        Bigbanner_subPlaceholder = subPlaceholder;
        if (!RequireInitialized()) return;
        const Placeholder* block = Block(PlaceholderReader::SimpleBannerPlaceHolder);
        if (!block) return log("MedRect Json Object is Null. Check JSON");
        if (!block->MedRect.Enabled) return log("MedRect are Disabled from Json");
        if (SDKsessionNumber < block->MedRect.StartFromSession) return log("MedRect Cannot be Shown Due to Session Number.");
        AdmobBanners* second = AdmobBanners::Instance();
        if (second) second->setBigBannerPosition(secondNetworkAnchor);
        const bool onSecond = block->MedRect.Network == 2;
        if (onSecond && second) second->showBigBanner(secondNetworkAnchor);
        else if (MaxBanners* first = MaxBanners::Instance(); !onSecond && first) first->showBigBanner(firstNetworkAnchor);
        FirebaseManager::Instance().LogAdShowRequestedData(AdFormats::MedRect, placement, subPlaceholder,
                                                           onSecond ? FirebaseManager::kSecondNetworkTag : FirebaseManager::kFirstNetworkTag);
    } catch (const std::exception& e) {
        log(std::string("Exception While Showing BigBanner ") + e.what());
    }
}

// Which network drew the banner is not remembered here, so both are told to hide it.
void Quillora::hideBanner() {
    if (AdmobBanners* second = AdmobBanners::Instance()) second->hideBanner();
    if (MaxBanners* first = MaxBanners::Instance()) first->hideBanner();
}

void Quillora::hideBigBanner() {
    if (AdmobBanners* second = AdmobBanners::Instance()) second->hideBigBanner();
    if (MaxBanners* first = MaxBanners::Instance()) first->hideBigBanner();
}

// True when either network reports a visible banner. A network object that does not exist counts
// as not showing.
bool Quillora::bannerBeingShown() const {
    AdmobBanners* second = AdmobBanners::Instance();
    MaxBanners* first = MaxBanners::Instance();
    return (second && second->bannerBeingShown) || (first && first->bannerBeingShown);
}

bool Quillora::BigbannerBeingShown() const {
    AdmobBanners* second = AdmobBanners::Instance();
    MaxBanners* first = MaxBanners::Instance();
    return (second && second->BigbannerBeingShown) || (first && first->BigbannerBeingShown);
}

// Remembers which banners were visible, then hides them. The visibility test has to come before
// the hide call. Flags are set here but not cleared, so a second call with the banners already
// hidden keeps the earlier memory. If only the simple banner was up, only its flag is set and only
// it comes back.
void Quillora::HideBannersForOpenAd() {
    if (bannerBeingShown()) {
        OpenAdCheck_BannerBeingShown = true;
        hideBanner();
    }
    if (BigbannerBeingShown()) {
        OpenAdCheck_BigBannerBeingShown = true;
        hideBigBanner();
    }
}

// Brings back what HideBannersForOpenAd hid, by calling the normal show methods with the stored
// arguments. All their gates run again, so a banner can stay hidden, for example when the
// connection has dropped. The fallback size and anchors apply when a network object is missing.
void Quillora::ReshowBannersAfterOpenAd() {
    AdmobBanners* second = AdmobBanners::Instance();
    // The exchange clears the flag while reading it, so a second call does not show the banner
    // again. The stored sub-placeholder is passed by reference and then assigned to itself in
    // ShowBanner, which leaves a std::string unchanged.
    if (std::exchange(OpenAdCheck_BannerBeingShown, false))
        ShowBanner(Placeholder_Banner, banner_subPlaceholder, second ? second->CurrentSimpleBannerSize : BannerSize::Standard,
                   second ? second->CurrentSimpleBannerPosition : BannerAnchor::Bottom,
                   MaxBanners::Instance() ? MaxBanners::Instance()->CurrentSimpleBannerPosition : BannerAnchor::BottomCenter,
                   mBannerExpandable);
    if (std::exchange(OpenAdCheck_BigBannerBeingShown, false))
        showBigBanner(Placeholder_BigBanner, Bigbanner_subPlaceholder, second ? second->CurrentBigBannerPosition : BannerAnchor::BottomLeft,
                      MaxBanners::Instance() ? MaxBanners::Instance()->CurrentBigBannerPosition : BannerAnchor::BottomLeft);
}

// The config comes from the fixed RVInterPlaceholder block, not from a lookup by placement. The
// placement is stored and handed on to whichever ad is shown.
void Quillora::showRVInter(Placeholders placement, const std::string& subPlaceholder, std::function<void()> completed,
                           std::function<void()> failed) {
    try {
        Placeholder_RVInter = placement;
        RVInter_subPlaceholder = subPlaceholder;
        if (!RequireInitialized()) {
            if (failed) failed();
            return;
        }
        if (FirebaseManager::Instance().isQualityPoor()) return;
        if (!checkForNoInternetDialog()) return _ShowAndroidToastMessage("Rewarded Videos are Not Available. Check your internet connection.");
        const Placeholder* block = Block(PlaceholderReader::RVInterPlaceholder);
        if (!block || !block->RVInter.Enabled) return log("Rewarded Inters are Nor Admob or They are Not Enabled.");
        // Any network but 2 hands the whole request to the ordinary rewarded video. Both callbacks
        // are moved away in this call, so nothing after it may use them.
        if (block->RVInter.Network != 2) return showRewardedVideoAds(placement, RVInter_subPlaceholder, std::move(completed), std::move(failed));
        AdmobRVInter* holder = AdmobRVInter::Instance();
        // With no holder the || stops early and the moves are not evaluated, so failed still has
        // its target and can be called below. With a holder both callbacks belong to
        // showAdmobRVInter, so they must not be touched here again.
        if (!holder || !holder->showAdmobRVInter(placement, std::move(completed), std::move(failed))) {
            // Without a holder the failed action still runs once, as it does after a refused show.
            if (!holder && failed) failed();
            _ShowAndroidToastMessage("Rewarded Videos are Not Available. Check your Internet Connection.");
        }
    } catch (const std::exception& e) {
        log(std::string("Exception While Showing RV Inter ") + e.what());
    }
}

bool Quillora::isRewardedInterestitialAvailble() const {
    AdmobRVInter* holder = AdmobRVInter::Instance();
    return holder && holder->isRewardedIntertitialAvailable();
}

void Quillora::enabelRVInterAds() {
    if (AdmobRVInter* holder = AdmobRVInter::Instance()) holder->gameObject().SetActive(true);
}

// Decides between sending a record now and buffering it. ByteBrew counts only when enabled: with
// AppsFlyer ready and ByteBrew enabled but not yet initialized, the gate is closed. With
// EnableAppsflyer off it stays closed, and records wait until pushBufferData sends them.
bool Quillora::AttributionGateOpen() const {
    if (!EnableAppsflyer || !Quillora_AppsFlyer::Ready()) return false;
    return !EnableByteBrew || ByteBrewHelper::isByteBrewInitialized();
}

// One record is dropped before one is added, so the size stays within kMaxBufferedAdData. With a
// cap of 3 and A, B, C stored, adding D leaves B, C, D.
void Quillora::setBufferDataObjs(AdData data) {
    if (adDataList.size() >= kMaxBufferedAdData) {
        // Bounded: a gate that never opens must not grow the list for the whole run.
        log("Buffer full; the oldest record is dropped.");
        adDataList.erase(adDataList.begin());
    }
    adDataList.push_back(std::move(data));
    log("Object Added to Buffer");
}

void Quillora::SendShowRequest(AdFormats format, Placeholders placement, const std::string& sub, const std::string& tag) {
    AdData record{AdStatus::ShowAdRequested, format, placement, sub, tag, std::nullopt, std::nullopt};
    if (AttributionGateOpen()) SendRecord(record);
    else setBufferDataObjs(std::move(record));
}

// The first flag decides which optional gets the info, and SendRecord later tells the networks
// apart by which one is filled. The network tag stays empty because the paid path does not read
// it.
void Quillora::SendPaid(AdFormats format, Placeholders placement, const std::string& sub, const engine::services::AdInfo& info, bool first) {
    AdData record{AdStatus::AdPaid, format, placement, sub, "", std::nullopt, std::nullopt};
    (first ? record.MaxAdData : record.AdmobData) = info;
    if (AttributionGateOpen()) SendRecord(record);
    else setBufferDataObjs(std::move(record));
}

// Sends without asking the gate; that is left to the callers. Show requests go to analytics only,
// while paid records go to attribution first and then to analytics.
void Quillora::SendRecord(const AdData& r) {
    FirebaseManager& analytics = FirebaseManager::Instance();
    if (r.adStatus == AdStatus::ShowAdRequested) {
        analytics.LogAdShowRequestedData(r.adFormat, r.PlaceholderName, r.SubPlaceholder, r.network);
        return;
    }
    // The filled optional picks the network. If both were set the Max data would win, and with
    // neither set nothing is sent.
    if (r.AdmobData && !r.MaxAdData) {
        Quillora_AppsFlyer::trackAdmobRevenue(*r.AdmobData, r.adFormat);
        analytics.logAdmobData(r.adStatus, r.adFormat, r.PlaceholderName, r.SubPlaceholder, &*r.AdmobData);
    } else if (r.MaxAdData) {
        Quillora_AppsFlyer::trackMaxRevenue(*r.MaxAdData, r.adFormat);
        analytics.logMaxAdData(r.adStatus, r.adFormat, r.PlaceholderName, r.SubPlaceholder, &*r.MaxAdData);
    }
}

// Sends the buffered records oldest first, whether or not the gate is open.
void Quillora::pushBufferData() {
    log("Buffer Data List Size is " + std::to_string(adDataList.size()));
    std::vector<AdData> batch;
    // The swap empties the member before sending starts, so a record buffered meanwhile lands in a
    // fresh list and cannot invalidate the loop's iterators.
    batch.swap(adDataList);
    for (const AdData& r : batch) {
        // The try sits inside the loop so that one failing record is lost alone and the rest still
        // go out.
        try {
            if (r.adStatus == AdStatus::ShowAdRequested) log("Pushing Buffer Data for AdStatus ShowAdRequested");
            else
                log(std::string("Buffer Ad Status: ") + ToString(r.adStatus) + ", Ad Format: " + ToString(r.adFormat) +
                    ", Placeholder: " + PlaceholderName(r.PlaceholderName));
            SendRecord(r);
        } catch (const std::exception& e) {
            log(std::string("Error while Logging Caches Data ") + e.what());
        }
    }
    bufferPushed_ = true;
}

// Sends whatever the buffer holds once ten seconds have passed, including records added during the
// wait.
engine::Routine Quillora::PushBufferAfterDelay() {
    co_await engine::WaitForSecondsRealtime{10};
    pushBufferData();
}
