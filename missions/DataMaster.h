#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneInstance.h"
#include "engine/persist/DateTime.h"
#include "engine/services/Secret.h"

// The stored period starts of the bought properties. Each start is the server-derived time
// (DateMaster) as the decimal text of its binary form, under the property's name; the names that
// have one are the text array "SavedPropertyArray".
class DataMaster : public engine::Behaviour,
                   public engine::SceneInstance<DataMaster, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    static constexpr const char* SavedPropertyArray = "SavedPropertyArray";
    // The token the time server expects, a setting (GAME_TIME_SERVER_TOKEN) over this value.
    static constexpr const char* kBuiltInToken = "c7e2a90d4f1b36e8a0c95d27f4b1e6a3d8c02f97";

    // The time server's address: the setting GAME_TIME_SERVER_URL, unless set here (the local
    // server of a playtest). Empty: no server is known.
    static const std::string& Url();
    static void SetUrl(std::string url);
    static engine::services::Secret Token();

    std::vector<std::string> listOfProperty;
    std::string propertyName;

    // Stores the server-derived time now (DateMaster::DateTimeNow) as the start of `name`'s
    // period, at once. False, and nothing stored, while the server time is unknown.
    bool SavePurchaseTime(const std::string& name);
    // The stored start, nullopt when none (never bought, or a value that cannot be read).
    static std::optional<engine::DateTime> StoredStart(const std::string& name);
    // 1970-01-01 UTC plus `ms`, in local time.
    static engine::DateTime UnixTimeStampToDateTime(double ms);
    // Deletes every value named in "SavedPropertyArray", then clears that array.
    static void DeleteAllPropertys();

    void Awake() override;
    void OnDestroy() override { UnregisterInstance(); }

private:
    static inline std::optional<std::string> url_;
    static inline const bool kResetsUrl = engine::ProcessState::OnReset([] { url_.reset(); });
};
