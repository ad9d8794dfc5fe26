/*
 * Sends events and ad steps to the analytics service, mirrors many of them to ByteBrewHelper, and
 * runs the start-up that brings in the remote configuration. InitializeFirebase begins a chain in
 * which each step starts from the answer to the one before: dependency check, defaults, fetch,
 * activation, ApplyRemoteValues. The answers come back through inbox_. FirebaseOkToUse turns true
 * once the defaults are registered; until then the remote getters return the caller's default. The
 * thresholds parsed from LTVjson feed SendThresholdEvents, and isQualityPoor can stop the sending
 * to the service altogether.
 */
#include "services/FirebaseManager.h"

#include <exception>

#include "engine/core/Application.h"
#include "services/ByteBrewHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/persist/Serial.h"
#include "engine/services/ServiceHub.h"
#include "services/AdsConfig.h"
#include "services/QualityAdjuster.h"
#include "services/Quillora.h"

using engine::services::AdInfo;
using engine::services::EventParam;
using engine::services::ServiceHub;

namespace {

struct LTVData {
    float AdLTV_OneDay_Top10Percent = 0, AdLTV_OneDay_Top20Percent = 0, AdLTV_OneDay_Top30Percent = 0,
          AdLTV_OneDay_Top40Percent = 0, AdLTV_OneDay_Top50Percent = 0;
    static void Describe(engine::RecordBuilder<LTVData>& r) {
        r.Name("LTVData")
            .Field("AdLTV_OneDay_Top10Percent", &LTVData::AdLTV_OneDay_Top10Percent)
            .Field("AdLTV_OneDay_Top20Percent", &LTVData::AdLTV_OneDay_Top20Percent)
            .Field("AdLTV_OneDay_Top30Percent", &LTVData::AdLTV_OneDay_Top30Percent)
            .Field("AdLTV_OneDay_Top40Percent", &LTVData::AdLTV_OneDay_Top40Percent)
            .Field("AdLTV_OneDay_Top50Percent", &LTVData::AdLTV_OneDay_Top50Percent);
    }
};

// The outer object of the LTV text, which holds the thresholds under the key "ltvjson". The names
// given in Describe are the keys looked up in the text, so they must match it exactly.
struct LtvRoot {
    LTVData ltvjson;
    static void Describe(engine::RecordBuilder<LtvRoot>& r) { r.Name("LTVRootObject").Field("ltvjson", &LtvRoot::ltvjson); }
};

engine::services::IAnalyticsService& Service() { return ServiceHub::Get().Analytics(); }

bool Online() { return engine::Application::InternetReachability() != engine::Application::Reachability::NotReachable; }

std::string CurrentDay() {
    Quillora* q = Quillora::Instance();
    return std::to_string(q ? q->UserDayPlayingTheGame : 0);
}

}  // namespace

FirebaseManager& FirebaseManager::Instance() { return engine::World::Current().Module<FirebaseManager>(); }

// Parsed here already, so the thresholds are filled from the built-in text before
// InitializeFirebase runs.
FirebaseManager::FirebaseManager() { ParseLtv(LTVjson); }

// Reads the whole text into a local record before touching a member. A null or unreadable text
// therefore returns false with all five thresholds as they were, not half replaced.
bool FirebaseManager::ParseLtv(const std::string& text) {
    try {
        engine::SerialValue value = engine::ObjectJson::Read(text, engine::Serial<LtvRoot>::Desc());
        if (value.IsNull()) return false;
        LTVData d = engine::Serial<LtvRoot>::Unbox(value).ltvjson;
        LtvDay1Top10 = d.AdLTV_OneDay_Top10Percent;
        LtvDay1Top20 = d.AdLTV_OneDay_Top20Percent;
        LtvDay1Top30 = d.AdLTV_OneDay_Top30Percent;
        LtvDay1Top40 = d.AdLTV_OneDay_Top40Percent;
        LtvDay1Top50 = d.AdLTV_OneDay_Top50Percent;
        return true;
    } catch (const std::exception& e) {
        Quillora::log(std::string("LTV json could not be read, thresholds unchanged: ") + e.what());
        return false;
    }
}

// True when the adjuster is enabled, DisableSDKOnLowMemory is set and the installed check says so.
// The check is asked last, so it does not run while either switch is off, and without one the
// quality counts as good.
bool FirebaseManager::isQualityPoor() const {
    const bool poor = PlaceholderReader::Instance().later.EnableQualityAdjuster && DisableSDKOnLowMemory && qualityIsPoor &&
                      qualityIsPoor();
    if (poor) Quillora::log("Device Quality Poor : SDK Working Stopped.");
    return poor;
}

// Loads the texts that later serve as defaults, then starts the dependency check. Offline, the
// open-ad logic starts at once and the chain is not begun, so FirebaseOkToUse is not set from
// here.
void FirebaseManager::InitializeFirebase() {
    ParseLtv(LTVjson);
    AdsJson = engine::Resources::LoadText(PlaceholderReader::jsonFileName).value_or("");
    Quillora* facade = Quillora::Instance();
    if (!Online()) {
        if (facade) facade->StartOpenAdLogic("Call from Default");
        return;
    }
    // The backup coroutine starts before the check is sent, so it is already running while the
    // answers are awaited.
    if (canCallStartUpScene && facade) facade->startFirebaseBackupCoroutine();
    Service().CheckDependencies(Relay<bool, std::string>(inbox_, [this](bool ok, std::string status) { OnDependencies(ok, status); }));
}

void FirebaseManager::OnDependencies(bool available, const std::string& status) {
    Quillora* facade = Quillora::Instance();
    if (!available) {
        Quillora::log("Could not resolve all analytics dependencies: " + status);
        if (facade) {
            facade->StartOpenAdLogic("Call from Default");
            facade->checkForNoInternetDialog();
        }
        return;
    }
    defaults = {{"LTVjson_Android", LTVjson}, {"AdsConfig", AdsJson}};
    // The game's filler gets the map by reference after the two built-in entries are in, so it can
    // add keys or replace those. It has to run before SetDefaults, which registers the result.
    if (customRemoteValuesFuntion) customRemoteValuesFuntion(defaults);
    Quillora::log("Custom Default Values Set.");
    Service().SetDefaults(defaults, Relay<>(inbox_, [this] {
        // Set before the fetch: from here on events are sent and the getters ask the service, even
        // if no remote value arrives.
        FirebaseOkToUse = true;
        // The fetch result is ignored on purpose: activation is tried after a failed fetch too,
        // and its own answer decides whether the values are applied.
        Service().Fetch(kFetchCacheSeconds, Relay<bool>(inbox_, [this](bool) {
            Service().Activate(Relay<bool, std::string>(inbox_, [this](bool ok, std::string error) {
                if (!ok) {
                    // The registered defaults stay in force; the start-up goes on through the fail-safe.
                    Quillora::log("Remote values could not be activated: " + error);
                    return;
                }
                ApplyRemoteValues();
                // ApplyRemoteValues has just replaced LTVjson, so the thresholds are read again
                // from the new text.
                ParseLtv(LTVjson);
            }));
        }));
    }));
}

// Takes effect once per object; the flag is set first, so a later activation changes nothing here.
// The ads configuration is applied before the game's callback, the quality adjuster and the
// open-ad logic run, so these start after the new values are in.
void FirebaseManager::ApplyRemoteValues() {
    if (remoteApplied_) return;
    remoteApplied_ = true;
    PlaceholderReader& reader = PlaceholderReader::Instance();
    AdsJson = GetRemoteValueString("AdsConfig", AdsJson);
    // A text of kMinRemoteLength characters or fewer is not handed to the reader. ApplyConfigs
    // still runs and works with what the reader already holds.
    if (AdsJson.size() > PlaceholderReader::kMinRemoteLength) reader.setRemoteJson(AdsJson);
    reader.ApplyConfigs();
    LTVjson = GetRemoteValueString("LTVjson_Android", LTVjson);
    Quillora* facade = Quillora::Instance();
    engine::PlayerPrefs::SetInt("EnableNoInternetCheck", facade && facade->EnableNoInternetCheck ? 1 : 0);
    (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
    if (setGameLogicRemoteValuesFuntion) setGameLogicRemoteValuesFuntion();
    if (facade) {
        Quillora::log("Remote settings applied: adTimerInter " + std::to_string(facade->adTimerInter) + ", maxWaitToShowOpenAd " +
                      std::to_string(facade->maxWaitToShowOpenAd) + ", NoInternetCheck " +
                      std::to_string(facade->EnableNoInternetCheck) + ", FailOver " + std::to_string(facade->ShowAdmobOnMaxFailOver) +
                      ", TestMode " + std::to_string(facade->isTestModeEnabled));
        if (facade->isTestModeEnabled) facade->UseTestUnits();
    }
    if (!reader.later.EnableQualityAdjuster) {
        Quillora::log("Quality Adjuster is Disabled.");
    } else if (QualityAdjuster* adjuster = QualityAdjuster::Instance()) {
        // An exception from the adjuster is caught here so that the open-ad logic below still
        // starts.
        try {
            adjuster->AdjustQualitySettings("FirebaseManager");
            Quillora::log("Quality Adjuster has Started.");
        } catch (const std::exception& e) {
            Quillora::log(std::string("Error in Setting Quality : ") + e.what());
        }
    } else {
        Quillora::log("Quality Adjuster Instance is Null.");
    }
    if (facade) {
        // Moves the time of the last ad back by one full interval: with adTimerInter 30 it lies 30
        // seconds earlier, so the wait counts as served. The cast comes before the multiplication
        // to keep the product in 64 bits.
        facade->lastAdShownTime.ticks -= static_cast<int64_t>(facade->adTimerInter) * engine::DateTime::TicksPerSecond;
        facade->LogGameStartTimeOfTheDay();
        facade->StartOpenAdLogic("Call from Default");
    }
}

// Common path of the typed getters. The caller's default comes back in three cases: the service is
// not ready, it has no value for the key, or the text does not convert to the asked type. The read
// function reports that last case with an empty optional.
template <class T, class Read>
T FirebaseManager::Remote(const std::string& key, T defaultValue, Read read) {
    if (!FirebaseOkToUse) {
        Quillora::log("Analytics not ready; default value for key: " + key);
        return defaultValue;
    }
    auto value = Service().GetValue(key);
    if (!value) return defaultValue;
    auto typed = read(*value);
    if (!typed) {
        Quillora::log("Remote value for key " + key + " does not read as asked; default kept");
        return defaultValue;
    }
    Quillora::log("Retrieved remote value for key: " + key + ". Value: " + value->text);
    return *typed;
}

long long FirebaseManager::GetRemoteLong(const std::string& key, long long d) {
    return Remote<long long>(key, d, [](const engine::services::RemoteValue& v) { return v.AsLong(); });
}
bool FirebaseManager::GetRemoteValueBool(const std::string& key, bool d) {
    return Remote<bool>(key, d, [](const engine::services::RemoteValue& v) { return v.AsBool(); });
}
double FirebaseManager::GetRemoteValueDouble(const std::string& key, double d) {
    return Remote<double>(key, d, [](const engine::services::RemoteValue& v) { return v.AsDouble(); });
}
std::string FirebaseManager::GetRemoteValueString(const std::string& key, const std::string& d) {
    // A text needs no conversion; the optional is there to fit Remote, so an empty remote text
    // counts as a value and replaces the default.
    return Remote<std::string>(key, d, [](const engine::services::RemoteValue& v) { return std::optional<std::string>(v.text); });
}

void FirebaseManager::setFirebaseRemoteValuesGameLogicFN(std::function<void(std::map<std::string, std::string>&)> filler,
                                                         std::function<void()> callback) {
    customRemoteValuesFuntion = std::move(filler);
    setGameLogicRemoteValuesFuntion = std::move(callback);
}

// An event sent before the service is ready is logged and dropped, not queued for later.
void FirebaseManager::logEvent(const std::string& name) {
    if (isQualityPoor()) return;
    if (!FirebaseOkToUse) {
        Quillora::log("Analytics not ready, event not sent: " + name);
        return;
    }
    Service().LogEvent(name);
}

// The mirror call comes before the readiness check, so the second service can get an event that
// this one has to drop. Without a parameter name nothing is mirrored and the event goes out bare.
void FirebaseManager::logEventWithIntValueParameter(const std::string& name, const std::string& parameter, int value) {
    if (isQualityPoor()) return;
    if (!parameter.empty()) ByteBrewHelper::logCustomEvent(name, parameter, std::to_string(value));
    if (!FirebaseOkToUse) {
        Quillora::log("Analytics not ready, event not sent: " + name);
        return;
    }
    if (parameter.empty()) Service().LogEvent(name);
    else Service().LogEvent(name, {{parameter, static_cast<long long>(value)}});
}

void FirebaseManager::LogEventWithStringValueParameter(const std::string& name, const std::string& parameter, const std::string& value) {
    if (isQualityPoor()) return;
    if (!parameter.empty()) ByteBrewHelper::logCustomEvent(name, parameter, value);
    if (!FirebaseOkToUse) {
        Quillora::log("Analytics not ready, event not sent: " + name);
        return;
    }
    // An empty value also sends the bare event here, while the mirror above has already received
    // the parameter with its empty text.
    if (parameter.empty() || value.empty()) Service().LogEvent(name);
    else Service().LogEvent(name, {{parameter, value}});
}

// Shared gate of the two ad-step methods. Without a facade the log switch counts as on, so
// readiness and quality alone decide.
bool FirebaseManager::CanSendAdStep() const {
    if (isQualityPoor()) return false;
    Quillora* facade = Quillora::Instance();
    if (facade && !facade->enableFirebaseLogs) {
        Quillora::log("Custom analytics events are disabled");
        return false;
    }
    return FirebaseOkToUse;
}

// Ad steps of the second network. The mirror is called before CanSendAdStep because ByteBrewHelper
// applies its own switches. Past the gate, a paid step with data is sent and also added to the
// user's LTV.
void FirebaseManager::logAdmobData(AdStatus status, AdFormats format, Placeholders placement, const std::string& sub,
                                   const AdInfo* data) {
    ByteBrewHelper::logAdData(status, format, PlaceholderName(placement), sub, data, false);
    if (!CanSendAdStep()) return;
    const bool paid = status == AdStatus::AdPaid && data;
    // Revenue arrives in millionths of the currency unit: 2500 micros give 0.0025.
    const float amount = paid ? static_cast<float>(data->valueMicros) / 1000000.0f : 0.0f;
    std::vector<EventParam> params = {
        {"Placeholder", PlaceholderName(placement)},
        {"SubPlaceholder", sub},
        {"LevelNo", static_cast<long long>(currentLevelNumber)},
        {"AdSource", std::string(data ? kSecondNetworkTag : "N.A")},
        {"AdPlatform", std::string(kSecondNetworkTag)},
        {"LevelType", currentLevelType},
        {"AdFormat", std::string(ToString(format))},
        {"CurrentDay", CurrentDay()},
        {"Currency", paid && !data->currency.empty() ? data->currency : std::string("N.A")},
    };
    // The "value" parameter is a number for a paid step and the text "N.A" for the others, so
    // readers of the event must accept both types.
    if (paid) params.push_back({"value", static_cast<double>(amount)});
    else params.push_back({"value", std::string("N.A")});
    Service().LogEvent(ToString(status), std::move(params));
    if (paid) Quillora::updateUserLevelLTV(amount, ToString(format));
}

// Ad steps of the first network, whose revenue is used without the division by a million that the
// second one needs. Each early return also skips the LTV update at the end, so with
// logBannerAdData off a paid banner does not count towards it.
void FirebaseManager::logMaxAdData(AdStatus status, AdFormats format, Placeholders placement, const std::string& sub,
                                   const AdInfo* info) {
    ByteBrewHelper::logAdData(status, format, PlaceholderName(placement), sub, info, true);
    if (!CanSendAdStep()) return;
    if (status == AdStatus::AdRequest && !logAdRequests) return;
    if (format == AdFormats::Banner && !logBannerAdData) {
        Quillora::log("Banner ad data of the first network is not sent");
        return;
    }
    // Requests and failed shows are reported without a placement, even when the caller passes one.
    const bool unplaced = status == AdStatus::AdRequest || status == AdStatus::AdFailedToShow;
    std::vector<EventParam> params = {
        {"Placeholder", unplaced ? std::string("N.A") : PlaceholderName(placement)},
        {"SubPlaceholder", unplaced ? std::string("N.A") : sub},
        {"LevelNo", static_cast<long long>(currentLevelNumber)},
        {"AdSource", info ? info->networkName : std::string("N.A")},
        {"AdPlatform", std::string(kFirstNetworkTag)},
        {"AdUnitName", info ? info->unitId : std::string("N.A")},
        {"Currency", std::string("USD")},
        {"value", info ? info->revenue : 0.0},
        {"LevelType", currentLevelType},
        {"AdFormat", std::string(ToString(format))},
        {"CurrentDay", CurrentDay()},
    };
    Service().LogEvent(ToString(status), std::move(params));
    // Comes after the event is sent, and a paid step without data adds nothing.
    if (status == AdStatus::AdPaid && info) Quillora::updateUserLevelLTV(static_cast<float>(info->revenue), ToString(format));
}

// The mirror gets every request first; the quality check and the facade's log switch hold back
// this service's event alone.
void FirebaseManager::LogAdShowRequestedData(AdFormats format, Placeholders placement, const std::string& sub, const std::string& tag) {
    ByteBrewHelper::LogAdShowRequestedData(format, PlaceholderName(placement), sub, tag);
    Quillora* facade = Quillora::Instance();
    if (isQualityPoor() || (facade && !facade->enableFirebaseLogs)) return;
    Service().LogEvent("ShowAdRequested", {{"Placeholder", PlaceholderName(placement)},
                                           {"SubPlaceholder", sub},
                                           {"LevelNo", static_cast<long long>(currentLevelNumber)},
                                           {"LevelType", currentLevelType},
                                           {"AdFormat", std::string(ToString(format))},
                                           {"CurrentDay", CurrentDay()},
                                           {"AdPlatform", tag}});
}

void FirebaseManager::LogImpression(const AdInfo& info, const std::string& formatText) {
    if (isQualityPoor() || !FirebaseOkToUse) return;
    Service().LogEvent("ad_impression", {{"ad_platform", std::string(kFirstNetworkVendor)},
                                         {"ad_source", info.networkName},
                                         {"ad_unit_name", info.unitId},
                                         {"ad_format", formatText},
                                         {"value", info.revenue},
                                         {"currency", std::string("USD")}});
}

void FirebaseManager::SendThresholdEvents(double previous, double total, const std::string& format) {
    const std::pair<double, const char*> thresholds[] = {{LtvDay1Top50, "AdLTV_OneDay_Top50Percent"},
                                                         {LtvDay1Top40, "AdLTV_OneDay_Top40Percent"},
                                                         {LtvDay1Top30, "AdLTV_OneDay_Top30Percent"},
                                                         {LtvDay1Top20, "AdLTV_OneDay_Top20Percent"},
                                                         {LtvDay1Top10, "AdLTV_OneDay_Top10Percent"}};
    for (auto [threshold, name] : thresholds) {
        if (!(previous < threshold && threshold <= total)) continue;
        if (isQualityPoor()) continue;
        if (FirebaseOkToUse) Service().LogEvent(name, {{"value", total}, {"Format", format}});
        else Quillora::log(std::string("Analytics not ready, event not sent: ") + name);
    }
}
