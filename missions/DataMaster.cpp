/*
 * Keeps the start time of each named property's period in BaseProfile, together with a list of the
 * names in use. SavePurchaseTime writes a start from DateMaster's clock and StoredStart reads it
 * back for DateMaster's period arithmetic. The name list exists so that DeleteAllPropertys can
 * find every value to clear. The time server's address and token are also supplied from here.
 */
#include "missions/DataMaster.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "framework/BaseProfile.h"
#include "missions/DateMaster.h"

const std::string& DataMaster::Url() {
    // The environment is read once and the result kept, even when it is empty; SetUrl replaces it
    // at any time.
    if (!url_) {
        const char* setting = std::getenv("GAME_TIME_SERVER_URL");
        url_ = setting ? std::string(setting) : std::string();
    }
    return *url_;
}

void DataMaster::SetUrl(std::string url) { url_ = std::move(url); }

engine::services::Secret DataMaster::Token() { return engine::services::SecretSetting("GAME_TIME_SERVER_TOKEN", kBuiltInToken); }

void DataMaster::Awake() {
    RegisterInstance();
    listOfProperty = BaseProfile::ResolveArray<std::string>(SavedPropertyArray).value_or(std::vector<std::string>{});
}

bool DataMaster::SavePurchaseTime(const std::string& name) {
    propertyName = name;
    DateMaster* clock = DateMaster::Instance();
    if (!clock || !clock->DateTimeNow) {
        engine::Log::Warning("DataMaster: no server time yet; the start of '" + name + "' is not stored");
        return false;
    }
    BaseProfile::StoreValue(std::to_string(clock->DateTimeNow->ToBinary()), name);
    // Buying again overwrites the start but must not list the name twice.
    if (std::find(listOfProperty.begin(), listOfProperty.end(), name) == listOfProperty.end()) {
        listOfProperty.push_back(name);
        BaseProfile::StoreArray(listOfProperty, SavedPropertyArray);
    }
    return true;
}

std::optional<engine::DateTime> DataMaster::StoredStart(const std::string& name) {
    if (!BaseProfile::HasKey(name)) return std::nullopt;
    const std::string text = BaseProfile::ResolveValueWitoutDefault<std::string>(name);
    if (text.empty()) return std::nullopt;
    try {
        size_t used = 0;
        const long long binary = std::stoll(text, &used);
        // stoll stops at the first non-digit, so the length check rejects text such as "123abc";
        // text without a number, or one out of range, throws instead.
        if (used == text.size()) return engine::DateTime::FromBinary(binary);
    } catch (const std::exception&) {
    }
    engine::Log::Error("DataMaster: the stored start of '" + name + "' is not a time: '" + text + "'");
    return std::nullopt;
}

engine::DateTime DataMaster::UnixTimeStampToDateTime(double ms) {
    // A tick is 100 nanoseconds, so 1 ms is 10,000 ticks. The clamp keeps the sum within the dates
    // DateTime can hold.
    const int64_t ticks = engine::DateTime::UnixEpochTicks + static_cast<int64_t>(ms * 10'000.0);
    return engine::DateTime{std::clamp<int64_t>(ticks, 0, engine::DateTime::MaxTicks), engine::DateTimeKind::Utc}.ToLocalTime();
}

void DataMaster::DeleteAllPropertys() {
    // The names come from the profile rather than listOfProperty, so this works without an
    // instance.
    auto names = BaseProfile::ResolveArray<std::string>(SavedPropertyArray);
    if (names)
        for (const std::string& name : *names) BaseProfile::ClearValue(name);
    if (names) BaseProfile::ClearArray<std::string>(SavedPropertyArray);
    if (IsInitialized()) Require().listOfProperty.clear();
}
