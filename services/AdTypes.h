#pragma once
#include <string>

#include "common/AdPlacement.h"

// The ad steps sent to analytics, named as the values.
enum class AdStatus { AdRequest = 0, AdClick, AdPaid, AdFailedToShow, ShowAdRequested, AdFailedToShowIsNull };
enum class AdFormats { Banner = 0, MedRect, OpenAd, Interestitial, RewardedVideo, RewardedInterestitial, NativeAds };
const char* ToString(AdStatus status);
const char* ToString(AdFormats format);
