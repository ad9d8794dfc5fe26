/*
 * Turns static ad calls into calls on the interfaces held by Services::Current(). Show and hide
 * calls log first, while the availability queries only ask. The service is looked up on each call
 * and not kept, so a replacement takes effect at the next call, and a null one is handled on the
 * spot.
 */
#include "ui/AdsUtility.h"

#include "common/Services.h"
#include "engine/core/Log.h"

namespace {
// Runs before the service lookup, so the log shows what was asked for even when no service is
// there to answer.
void Request(const std::string& what, Placeholders placement) {
    engine::Log::Info("AdsUtility: " + what + " at " + PlaceholderName(placement));
}
}  // namespace

// The result is dropped, so a caller that must know whether an ad appeared needs
// ShowInterestitial.
void AdsUtility::showAd(Placeholders placement, bool /*isCp*/) { ShowInterestitial(placement, "Inters Ad"); }

bool AdsUtility::ShowInterestitial(Placeholders placement, const std::string& subPlacement, std::function<void()> closed) {
    Request("interstitial \"" + subPlacement + "\"", placement);
    IInterstitialAds* ads = Services::Current().interstitials.Get();
    // Without a service the && stops early: the result is false and `closed` is never run.
    return ads && ads->ShowInterstitial(placement, subPlacement, std::move(closed));
}

void AdsUtility::showBanner(Placeholders placement) {
    Request("banner", placement);
    if (IBannerAds* ads = Services::Current().banners.Get())
        ads->ShowBanner(placement, "Banner", SecondNetworkAnchor::Bottom, FirstNetworkAnchor::BottomCenter, false);
}

void AdsUtility::showBigBanner(Placeholders placement, BigBannerPosition position, bool /*isGamePlay*/) {
    Request("big banner", placement);
    IBannerAds* ads = Services::Current().banners.Get();
    if (!ads) return;
    // There is no final else, so bottomRight and bottomLeft leave only the log line.
    if (position == BigBannerPosition::Left)
        ads->ShowBigBanner(placement, "Loading", SecondNetworkAnchor::BottomLeft, FirstNetworkAnchor::BottomLeft);
    else if (position == BigBannerPosition::Right)
        ads->ShowBigBanner(placement, "Loading", SecondNetworkAnchor::TopRight, FirstNetworkAnchor::TopRight);
}

void AdsUtility::hideBanner() {
    engine::Log::Info("AdsUtility: hide banner");
    if (IBannerAds* ads = Services::Current().banners.Get()) ads->HideBanner();
}

void AdsUtility::hideBigBanner() {
    engine::Log::Info("AdsUtility: hide big banner");
    // This goes through the full showBanner path, so hiding the big banner also logs a banner
    // request.
    showBanner(Placeholders::GamePlay);
    if (IBannerAds* ads = Services::Current().banners.Get()) ads->HideBigBanner();
}

bool AdsUtility::isRewardedVideoAvailable(Placeholders placement, bool loadIfMissing) {
    IRewardedAds* ads = Services::Current().rewarded.Get();
    return ads && ads->RewardedAvailable(placement, loadIfMissing);
}

void AdsUtility::showRewardedVideoAds(Placeholders placement, const std::string& subPlacement, std::function<void()> completed,
                                      std::function<void()> failed) {
    Request("rewarded video \"" + subPlacement + "\"", placement);
    // The service takes over both actions, or `failed` runs here before the call returns. Callers
    // must therefore be ready for `failed` to run inside their own call. It may be empty, and
    // calling an empty std::function would throw, hence the check.
    if (IRewardedAds* ads = Services::Current().rewarded.Get()) ads->ShowRewarded(placement, subPlacement, std::move(completed), std::move(failed));
    else if (failed) failed();
}

bool AdsUtility::isRVInterAvailable() {
    IRewardedAds* ads = Services::Current().rewarded.Get();
    return ads && ads->RewardedInterstitialAvailable();
}

void AdsUtility::showRVInter(Placeholders placement, const std::string& subPlacement, std::function<void()> completed,
                             std::function<void()> failed) {
    Request("rewarded interstitial \"" + subPlacement + "\"", placement);
    // Same contract as showRewardedVideoAds: both actions move to the service, or `failed` runs
    // immediately and `completed` is discarded.
    if (IRewardedAds* ads = Services::Current().rewarded.Get())
        ads->ShowRewardedInterstitial(placement, subPlacement, std::move(completed), std::move(failed));
    else if (failed) failed();
}
