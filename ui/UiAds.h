#pragma once
#include <functional>
#include <string>

// The ad requests the game UI makes, as hooks the ad glue joins. Unjoined, nothing is shown: a
// rewarded request then runs its failed action at once, so no caller waits for an answer that
// never comes.
struct UiAds {
    static inline std::function<void(const std::string& placement)> ShowInterstitial;
    static inline std::function<void(const std::string& placement, bool inGame)> ShowBigBanner;
    static inline std::function<void()> HideBigBanner;
    static inline std::function<void(const std::string& placement)> ShowBanner;
    static inline std::function<void()> HideBanner;
    static inline std::function<void(const std::string& placement, const std::string& subPlacement, std::function<void()> completed,
                                     std::function<void()> failed)>
        ShowRewarded;

    static void Interstitial(const std::string& placement) {
        if (ShowInterstitial) ShowInterstitial(placement);
    }
    static void BigBanner(const std::string& placement, bool inGame) {
        if (ShowBigBanner) ShowBigBanner(placement, inGame);
    }
    static void NoBigBanner() {
        if (HideBigBanner) HideBigBanner();
    }
    static void Banner(const std::string& placement) {
        if (ShowBanner) ShowBanner(placement);
    }
    static void NoBanner() {
        if (HideBanner) HideBanner();
    }
    static void Rewarded(const std::string& placement, const std::string& sub, std::function<void()> completed,
                         std::function<void()> failed) {
        if (ShowRewarded) ShowRewarded(placement, sub, std::move(completed), std::move(failed));
        else if (failed) failed();
    }
    static void Reset() {
        ShowInterstitial = nullptr;
        ShowBigBanner = nullptr;
        HideBigBanner = nullptr;
        ShowBanner = nullptr;
        HideBanner = nullptr;
        ShowRewarded = nullptr;
    }
};
