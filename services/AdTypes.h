#pragma once
#include <string>

// The placement of an ad request; for interstitials and rewarded videos it selects the block of
// the ad-placement configuration.
enum class Placeholders {
    Default = 0, Menu, Selection, Selection1, LevelComplete, LevelFailed, GamePlay, GamePlay1, AdBreak, Revive,
    Reward, SkipLevel, Shop
};
// The placement's name ("GamePlay"); a value outside the list gives its number.
std::string PlaceholderName(Placeholders placement);

// The ad steps sent to analytics, named as the values.
enum class AdStatus { AdRequest = 0, AdClick, AdPaid, AdFailedToShow, ShowAdRequested, AdFailedToShowIsNull };
enum class AdFormats { Banner = 0, MedRect, OpenAd, Interestitial, RewardedVideo, RewardedInterestitial, NativeAds };
const char* ToString(AdStatus status);
const char* ToString(AdFormats format);
