#pragma once
#include <functional>
#include <string>

#include "common/Services.h"

// The ad requests the game UI makes, through the World's services (interstitials, rewarded videos,
// banners). Unjoined, nothing is shown: a rewarded request then runs its failed action at once, so
// no caller waits for an answer that never comes.
struct UiAds {
    static void Interstitial(const std::string& placement) {
        if (IInterstitialAds* ads = Services::Current().interstitials.Get()) ads->ShowInterstitial(placement);
    }
    static void BigBanner(const std::string& placement, bool inGame) {
        if (IBannerAds* ads = Services::Current().banners.Get()) ads->ShowBigBanner(placement, inGame);
    }
    static void NoBigBanner() {
        if (IBannerAds* ads = Services::Current().banners.Get()) ads->HideBigBanner();
    }
    static void Banner(const std::string& placement) {
        if (IBannerAds* ads = Services::Current().banners.Get()) ads->ShowBanner(placement);
    }
    static void NoBanner() {
        if (IBannerAds* ads = Services::Current().banners.Get()) ads->HideBanner();
    }
    static void Rewarded(const std::string& placement, const std::string& sub, std::function<void()> completed,
                         std::function<void()> failed) {
        if (IRewardedAds* ads = Services::Current().rewarded.Get()) ads->ShowRewarded(placement, sub, std::move(completed), std::move(failed));
        else if (failed) failed();
    }
};
