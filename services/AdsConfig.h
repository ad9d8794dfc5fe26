#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/persist/Serial.h"
#include "services/AdTypes.h"

// The ad-placement configuration: which format shows for which placement, from which network and
// from which start count on, plus the settings of the whole ads side ("Configs"). Shipped as the
// text resource "AdsConfig"; the remote value of the same key may replace it once per run.

struct AdType {
    bool Enabled = false;
    int Network = 0;  // 2: the second network; any other value the first (app-open: 1 the first, else the second)
    bool Adaptive = false;
    bool ExpandableBanner = false;
    int StartFromSession = 0;
    bool ShowOnLaunch = false, ShowOnResume = false, PreLoadOpenAd = false, ShowInterestitialOnResume = false;
    int LaunchOpenAdSessionNumber = 0, ResumeOpenAdSessionNumber = 0;
    bool SDKEnableLogs = true, SDKDoubleBannerAds = true, SDKEnableQualityControl = false;
    int SDK_adTimerInter = 30;
    bool SDKEnableFirebaseLogs = true;
    int SDKmaxWaitToShowOpenAd = 7;
    int UserReviewLevelNo = 7;
    bool SDKTestMode = false, ShowAdmobOnMaxFailOver = false, SDKEnableNoInternetCheck = false, SDKEnableInAppReview = false;
    int ReviewDialogType = 2;
    bool EnableNativeAds = false, DisableSDKOnLowMemory = false, SendRevDataToBB = false, EnableQualityAdjuster = false,
         KeepCheckingQuality = false, ChangeResolution = false, LogAdRequests = false, LogBannerAdData = false,
         SDKEnableAdBreak = false;
    int SDKAdBreakTimer = 90;
    bool byPassCutomRateUsDialog = true, SDKEnableForceUpdate = true;
    int SDKAdsCounterForTracking = 3;
    bool LogAFExtraEvents = false;

    static void Describe(engine::RecordBuilder<AdType>& r);
};

struct Placeholder {
    std::string Name;
    AdType Inter, RV, SimpleBanner, MedRect, OpenAd, RVInter, Config;

    static void Describe(engine::RecordBuilder<Placeholder>& r);
};

struct Root {
    Placeholder Default, Menu, Selection, Selection1, LevelComplete, LevelFailed, GamePlay, GamePlay1, AdBreak, Revive,
        Reward, SkipLevel, Shop;
    Placeholder BannerAds, OpenAds, RVInters, Configs;

    static void Describe(engine::RecordBuilder<Root>& r);
    const Placeholder& Of(Placeholders placement) const;
};

// Settings of the review manager, the quality adjuster and the banners: kept here for owners made
// after the configuration was read, and handed to the ones alive whenever it is applied.
struct LaterManagerSettings {
    int ReviewDialogType = 2;
    bool EnableInAppReview = false;
    bool EnableQualityAdjuster = false, KeepCheckingQuality = false, ChangeResolution = false;
    bool AreExpandableBanner = false;
};

// Parses the configuration and answers the two lookups. One per World, made on first use.
class PlaceholderReader : public engine::WorldModule {
public:
    static constexpr const char* jsonFileName = "AdsConfig";
    static constexpr const char* SimpleBannerPlaceHolder = "BannerAds";
    static constexpr const char* MrectPlaceHolder = "Mrect";
    static constexpr const char* OpenAdPlaceHolder = "OpenAds";
    static constexpr const char* RVInterPlaceholder = "RVInters";
    static constexpr const char* ConfigName = "Configs";
    // A remote text shorter than this is refused; the remote-values caller hands over only
    // longer ones.
    static constexpr size_t kMinRemoteLength = 50;

    static PlaceholderReader& Instance();

    // Reads the resource, computes the network flags and applies the "Configs" settings.
    void getfromFile();
    // Replaces the configuration from a remote text; false when refused or unparsable (the local
    // configuration is then read again).
    bool setRemoteJson(std::string_view text);
    // Parses a text as the configuration (the flags follow); false and no change when it fails.
    bool Parse(std::string_view text);

    // Null without a parsed configuration. A value outside the thirteen placements gives "Default".
    const Placeholder* getPlceHolderObj(Placeholders placement) const;
    const Placeholder* getPlceHolderObj(std::string_view special) const;
    bool HasRoot() const { return root_.has_value(); }

    // Copies the "Configs" settings to their owners (the facade, analytics, the app-open manager).
    void ApplyConfigs();

    bool isMaxEnabled = false, isAdmobEnabled = false, areRewardedAdmob = false, areRewardedMax = false,
         areInterAdmob = false, areInterMax = false, areBannerAdmob = false, areBannerMax = false;
    LaterManagerSettings later;

private:
    void ComputeFlags();
    std::optional<Root> root_;
};
