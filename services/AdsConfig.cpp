/*
 * Reads the ad configuration from a text, keeps it as one Root and derives from it which networks
 * and formats are needed. Both sources, the local resource and the remote value, go through Parse,
 * which replaces the Root and recomputes the flags together. The local path then also runs
 * ApplyConfigs, which pushes settings out to the facade, analytics and the other managers; the
 * remote path leaves that call to its caller. The lookups answer from the current Root and give
 * null when there is none.
 */
#include "services/AdsConfig.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/ObjectJson.h"
#include "services/FirebaseManager.h"
#include "services/OpenAdsManager.h"
#include "services/QualityAdjuster.h"
#include "services/Quillora.h"
#include "services/RatingPrompts.h"

// The strings are the keys of the configuration text, so renaming one breaks the match with texts
// already published, while renaming a member alone doesn't. A new member of AdType must be listed
// here as well, or its value in the text never reaches it.
void AdType::Describe(engine::RecordBuilder<AdType>& r) {
    r.Name("AdType")
        .Field("Enabled", &AdType::Enabled)
        .Field("Network", &AdType::Network)
        .Field("Adaptive", &AdType::Adaptive)
        .Field("ExpandableBanner", &AdType::ExpandableBanner)
        .Field("StartFromSession", &AdType::StartFromSession)
        .Field("ShowOnLaunch", &AdType::ShowOnLaunch)
        .Field("ShowOnResume", &AdType::ShowOnResume)
        .Field("PreLoadOpenAd", &AdType::PreLoadOpenAd)
        .Field("ShowInterestitialOnResume", &AdType::ShowInterestitialOnResume)
        .Field("LaunchOpenAdSessionNumber", &AdType::LaunchOpenAdSessionNumber)
        .Field("ResumeOpenAdSessionNumber", &AdType::ResumeOpenAdSessionNumber)
        .Field("SDKEnableLogs", &AdType::SDKEnableLogs)
        .Field("SDKDoubleBannerAds", &AdType::SDKDoubleBannerAds)
        .Field("SDKEnableQualityControl", &AdType::SDKEnableQualityControl)
        .Field("SDK_adTimerInter", &AdType::SDK_adTimerInter)
        .Field("SDKEnableFirebaseLogs", &AdType::SDKEnableFirebaseLogs)
        .Field("SDKmaxWaitToShowOpenAd", &AdType::SDKmaxWaitToShowOpenAd)
        .Field("UserReviewLevelNo", &AdType::UserReviewLevelNo)
        .Field("SDKTestMode", &AdType::SDKTestMode)
        .Field("ShowAdmobOnMaxFailOver", &AdType::ShowAdmobOnMaxFailOver)
        .Field("SDKEnableNoInternetCheck", &AdType::SDKEnableNoInternetCheck)
        .Field("SDKEnableInAppReview", &AdType::SDKEnableInAppReview)
        .Field("ReviewDialogType", &AdType::ReviewDialogType)
        .Field("EnableNativeAds", &AdType::EnableNativeAds)
        .Field("DisableSDKOnLowMemory", &AdType::DisableSDKOnLowMemory)
        .Field("SendRevDataToBB", &AdType::SendRevDataToBB)
        .Field("EnableQualityAdjuster", &AdType::EnableQualityAdjuster)
        .Field("KeepCheckingQuality", &AdType::KeepCheckingQuality)
        .Field("ChangeResolution", &AdType::ChangeResolution)
        .Field("LogAdRequests", &AdType::LogAdRequests)
        .Field("LogBannerAdData", &AdType::LogBannerAdData)
        .Field("SDKEnableAdBreak", &AdType::SDKEnableAdBreak)
        .Field("SDKAdBreakTimer", &AdType::SDKAdBreakTimer)
        .Field("byPassCutomRateUsDialog", &AdType::byPassCutomRateUsDialog)
        .Field("SDKEnableForceUpdate", &AdType::SDKEnableForceUpdate)
        .Field("SDKAdsCounterForTracking", &AdType::SDKAdsCounterForTracking)
        .Field("LogAFExtraEvents", &AdType::LogAFExtraEvents);
}

void Placeholder::Describe(engine::RecordBuilder<Placeholder>& r) {
    r.Name("Placeholder")
        .Field("Name", &Placeholder::Name)
        .Field("Inter", &Placeholder::Inter)
        .Field("RV", &Placeholder::RV)
        .Field("SimpleBanner", &Placeholder::SimpleBanner)
        .Field("MedRect", &Placeholder::MedRect)
        .Field("OpenAd", &Placeholder::OpenAd)
        .Field("RVInter", &Placeholder::RVInter)
        .Field("Config", &Placeholder::Config);
}

namespace {
// The thirteen placements in their order, then the four special blocks.
constexpr Placeholder Root::*kPlacements[] = {&Root::Default,   &Root::Menu,          &Root::Selection,   &Root::Selection1,
                                              &Root::LevelComplete, &Root::LevelFailed, &Root::GamePlay,  &Root::GamePlay1,
                                              &Root::AdBreak,   &Root::Revive,        &Root::Reward,      &Root::SkipLevel,
                                              &Root::Shop};
constexpr Placeholder Root::*kAllBlocks[] = {&Root::Default,   &Root::Menu,     &Root::Selection,   &Root::Selection1,
                                             &Root::LevelComplete, &Root::LevelFailed, &Root::GamePlay, &Root::GamePlay1,
                                             &Root::AdBreak,   &Root::Revive,   &Root::Reward,      &Root::SkipLevel,
                                             &Root::Shop,      &Root::BannerAds, &Root::OpenAds,    &Root::RVInters,
                                             &Root::Configs};
// Paired with kAllBlocks by index in Root::Describe, so both need the same order and the same
// length: index 13 is BannerAds in both. An entry added to or moved in one list alone would load a
// block under another block's key.
constexpr const char* kBlockNames[] = {"Default", "Menu",      "Selection", "Selection1", "LevelComplete", "LevelFailed",
                                       "GamePlay", "GamePlay1", "AdBreak",   "Revive",     "Reward",        "SkipLevel",
                                       "Shop",    "BannerAds", "OpenAds",   "RVInters",   "Configs"};
}  // namespace

void Root::Describe(engine::RecordBuilder<Root>& r) {
    r.Name("AdsConfigRoot");
    for (size_t i = 0; i < std::size(kAllBlocks); ++i) r.Field(kBlockNames[i], kAllBlocks[i]);
}

// The value of the placement is used as an index into kPlacements, whose order must therefore
// follow the enum. Indexes 0 to 12 are valid, 12 being Shop; 13 or a negative value becomes 0,
// which is Default.
const Placeholder& Root::Of(Placeholders placement) const {
    int index = static_cast<int>(placement);
    if (index < 0 || index >= static_cast<int>(std::size(kPlacements))) index = 0;
    return this->*kPlacements[index];
}

// Indexed by the enum's value, so the names must stay in the enum's order: AdPaid is 2 and gives
// names[2]. There is no range check, so the status must be one of the declared values.
const char* ToString(AdStatus status) {
    static constexpr const char* names[] = {"AdRequest", "AdClick", "AdPaid", "AdFailedToShow", "ShowAdRequested", "AdFailedToShowIsNull"};
    return names[static_cast<int>(status)];
}

// The same rule holds here: a format added to AdFormats needs its name at the same position.
const char* ToString(AdFormats format) {
    static constexpr const char* names[] = {"Banner", "MedRect", "OpenAd", "Interestitial", "RewardedVideo", "RewardedInterestitial", "NativeAds"};
    return names[static_cast<int>(format)];
}

PlaceholderReader& PlaceholderReader::Instance() { return engine::World::Current().Module<PlaceholderReader>(); }

// The new value is built completely before it is assigned to root_, so a text that throws or reads
// as null leaves the previous configuration and its flags in place. The flags are computed after
// the assignment because they are read from root_.
bool PlaceholderReader::Parse(std::string_view text) {
    try {
        engine::SerialValue value = engine::ObjectJson::Read(text, engine::Serial<Root>::Desc());
        if (value.IsNull()) return false;
        root_ = engine::Serial<Root>::Unbox(value);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("AdsConfig: ") + e.what());
        return false;
    }
    ComputeFlags();
    return true;
}

void PlaceholderReader::getfromFile() {
    std::optional<std::string> text = engine::Resources::LoadText(jsonFileName);
    if (!text) {
        engine::Log::Error("AdsConfig: the resource is missing; no ad is shown");
        root_.reset();
        return;
    }
    // Parse would keep the earlier configuration on failure, so it is dropped explicitly here and
    // the lookups answer null from then on. Settings already handed to their owners stay as they
    // are, since ApplyConfigs is not reached.
    if (!Parse(*text)) {
        root_.reset();
        return;
    }
    ApplyConfigs();
}

// A text of 49 bytes is refused before anything changes; one of 50 goes on to Parse. If that
// fails, the local resource is read again and applied, and the result is still false, because it
// tells whether the remote text was taken. On success the lookups and flags follow the new text,
// but the "Configs" settings reach their owners only when ApplyConfigs is called.
bool PlaceholderReader::setRemoteJson(std::string_view text) {
    if (text.size() < kMinRemoteLength) {
        Quillora::log("Failed to Read Placeholder Json from Remote");
        return false;
    }
    if (!Parse(text)) {
        Quillora::log("Unable to Read Remote Json for Placeholders. Trying Local Now.");
        getfromFile();
        return false;
    }
    Quillora::log("Placeholder Json Read from Remote Successfully");
    return true;
}

// The pointer leads into root_, so it must not be kept across another read of the configuration,
// which may overwrite or destroy the block.
const Placeholder* PlaceholderReader::getPlceHolderObj(Placeholders placement) const {
    return root_ ? &root_->Of(placement) : nullptr;
}

// Simple banners and medium rectangles share the BannerAds block, so two names lead to it. Unlike
// the lookup by placement, an unknown name gives null and not Default.
const Placeholder* PlaceholderReader::getPlceHolderObj(std::string_view special) const {
    if (!root_) return nullptr;
    if (special == SimpleBannerPlaceHolder || special == MrectPlaceHolder) return &root_->BannerAds;
    if (special == OpenAdPlaceHolder) return &root_->OpenAds;
    if (special == RVInterPlaceholder) return &root_->RVInters;
    if (special == ConfigName) return &root_->Configs;
    return nullptr;
}

void PlaceholderReader::ComputeFlags() {
    // Cleared first because the loop below only ever switches flags on; otherwise a network used
    // by the previous configuration would stay enabled.
    isMaxEnabled = isAdmobEnabled = areRewardedAdmob = areRewardedMax = areInterAdmob = areInterMax = areBannerAdmob =
        areBannerMax = false;
    if (!root_) return;
    // A format's network as its show rule reads it: 2 is the second network, any other value of
    // a block that can show is the first (so a block left at 0 still gets its network started).
    auto first = [](const AdType& t) { return t.Network == 1 || (t.Network != 2 && t.Enabled); };
    // Enabled plays no part for the second network: Network 2 counts even when the format is off.
    // Under the rule above, Network 0 counts for the first network when Enabled is true and for
    // neither when it is false.
    auto second = [](const AdType& t) { return t.Network == 2; };
    // App-open ads read the other way round: 1 is the first network, anything else the second.
    auto openFirst = [](const AdType& t) { return t.Network == 1; };
    // App-open blocks are judged by their launch, resume and preload switches, not by Enabled.
    // With Network 0 and ShowOnResume on, the second network is needed; with all three switches
    // off, the block asks for none.
    auto openSecond = [](const AdType& t) {
        return t.Network == 2 || (t.Network != 1 && (t.ShowOnLaunch || t.ShowOnResume || t.PreLoadOpenAd));
    };
    // One block is enough to switch a flag on, and the special blocks count like the placements.
    for (Placeholder Root::*member : kAllBlocks) {
        const Placeholder& p = (*root_).*member;
        if (openFirst(p.OpenAd) || first(p.Inter) || first(p.RV) || first(p.SimpleBanner) || first(p.MedRect)) isMaxEnabled = true;
        if (openSecond(p.OpenAd) || second(p.RVInter) || second(p.Inter) || second(p.RV) || second(p.SimpleBanner) || second(p.MedRect))
            isAdmobEnabled = true;
        // Fail-over needs the second network ready for interstitials and rewarded videos even if
        // no block names it.
        if (p.Config.ShowAdmobOnMaxFailOver) isAdmobEnabled = areRewardedAdmob = areInterAdmob = true;
        if (second(p.Inter)) areInterAdmob = true;
        if (first(p.Inter)) areInterMax = true;
        if (second(p.RV)) areRewardedAdmob = true;
        if (first(p.RV)) areRewardedMax = true;
        // Within one block the first network wins for banners. With SimpleBanner on network 2 and
        // MedRect on network 1, this block sets areBannerMax and not areBannerAdmob, though
        // isAdmobEnabled was already set above. Different blocks can still switch on both.
        if (first(p.SimpleBanner) || first(p.MedRect)) areBannerMax = true;
        else if (second(p.SimpleBanner) || second(p.MedRect)) areBannerAdmob = true;
    }
}

// Owners that don't exist yet are skipped, so this may run before the managers are made. The
// settings in `later` are stored regardless of that.
void PlaceholderReader::ApplyConfigs() {
    if (!root_) return;
    const AdType& c = root_->Configs.Config;
    if (Quillora* q = Quillora::Instance()) {
        q->EnableLogs = c.SDKEnableLogs;
        q->DoubleBannerAds = c.SDKDoubleBannerAds;
        q->EnableQualityControl = c.SDKEnableQualityControl;
        q->adTimerInter = c.SDK_adTimerInter;
        q->enableFirebaseLogs = c.SDKEnableFirebaseLogs;
        q->maxWaitToShowOpenAd = static_cast<float>(c.SDKmaxWaitToShowOpenAd);
        q->UserReviewLevelNo = c.UserReviewLevelNo;
        q->ShowAdmobOnMaxFailOver = c.ShowAdmobOnMaxFailOver;
        q->isTestModeEnabled = c.SDKTestMode;
        q->EnableNoInternetCheck = c.SDKEnableNoInternetCheck;
        q->LogAFExtraEvents = c.LogAFExtraEvents;
        q->EnableAdBreak = c.SDKEnableAdBreak;
        q->AdBreakTimer = c.SDKAdBreakTimer;
        q->byPassCutomRateUsDialog = c.byPassCutomRateUsDialog;
        q->EnableForceUpdate = c.SDKEnableForceUpdate;
    }
    FirebaseManager& f = FirebaseManager::Instance();
    f.EnableNativeAds = c.EnableNativeAds;
    f.DisableSDKOnLowMemory = c.DisableSDKOnLowMemory;
    f.SendRevDataToBB = c.SendRevDataToBB;
    f.logAdRequests = c.LogAdRequests;
    f.logBannerAdData = c.LogBannerAdData;
    LaterManagerSettings& self = later;
    self.ReviewDialogType = c.ReviewDialogType;
    self.EnableInAppReview = c.SDKEnableInAppReview;
    self.EnableQualityAdjuster = c.EnableQualityAdjuster;
    self.KeepCheckingQuality = c.KeepCheckingQuality;
    self.ChangeResolution = c.ChangeResolution;
    // Taken from the banner part of the Configs block, not from its Config part like the settings
    // around it.
    self.AreExpandableBanner = root_->Configs.SimpleBanner.ExpandableBanner;
    // `later` must be filled before these two calls, since they make living owners take up their
    // settings again.
    if (QualityAdjuster* adjuster = QualityAdjuster::Instance()) adjuster->ReadSwitches();
    if (GooglePlayReviewManager* review = GooglePlayReviewManager::Instance()) review->ReadSettings();
    // These two come from the OpenAds block and are not kept in `later`, so they are set just on a
    // manager that is alive now.
    if (OpenAdsManager* open = OpenAdsManager::Instance()) {
        open->preLoadOpenAd = root_->OpenAds.OpenAd.PreLoadOpenAd;
        open->ShowInterestitialOnResume = root_->OpenAds.OpenAd.ShowInterestitialOnResume;
    }
}
