#pragma once
#include <functional>
#include <string>

#include "common/AdPlacement.h"

// The one way the screens ask for ads: interstitials, the standard and the big banner, rewarded
// videos and rewarded interstitials, through the World's services (the ad facade). It decides
// nothing itself: whether an ad shows is the facade's rule. Without a facade nothing is shown, and
// a rewarded request runs its failed action at once, so no caller waits for an answer that never
// comes. Each request writes a debug line.
class AdsUtility {
public:
    enum class BigBannerPosition { Left = 0, Right = 1, bottomRight = 2, bottomLeft = 3 };

    // An interstitial ("Inters Ad", no close action); `isCp` changes nothing.
    static void showAd(Placeholders placement, bool isCp = false);
    // An interstitial with the caller's sub-placement and close action (which runs only after one
    // was shown and closed); true when one shows.
    static bool ShowInterestitial(Placeholders placement, const std::string& subPlacement, std::function<void()> closed = {});
    // The standard banner at the bottom on either network, not collapsible.
    static void showBanner(Placeholders placement);
    // The big banner bottom-left (Left) or top-right (Right); the other two positions show nothing.
    // `isGamePlay` changes nothing.
    static void showBigBanner(Placeholders placement, BigBannerPosition position, bool isGamePlay);
    static void hideBanner();
    // Closing the big banner always brings the game-play standard banner back first.
    static void hideBigBanner();

    static bool isRewardedVideoAvailable(Placeholders placement, bool loadIfMissing);
    static void showRewardedVideoAds(Placeholders placement, const std::string& subPlacement, std::function<void()> completed,
                                     std::function<void()> failed);
    static bool isRVInterAvailable();
    static void showRVInter(Placeholders placement, const std::string& subPlacement, std::function<void()> completed,
                            std::function<void()> failed);
};
