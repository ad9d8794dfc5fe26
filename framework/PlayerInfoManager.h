#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneInstance.h"
#include "engine/persist/Serial.h"

// The player's counters; the member names are part of the stored format.
enum class PlayerInfoType : int32_t {
    Money = 0,
    Gems = 1,
    Experience = 2,
    LvL = 3,
    VipLvL = 4,
    UpgradePoints = 5,
    AllReceivedGems = 6,
    TotalReceivedMoney = 7,
    TotalSpentMoney = 8,
    TotalTimeInGame = 9,
};

template <>
struct engine::SerialEnum<PlayerInfoType> {
    static constexpr const char* Name = "PlayerInfoType";
    static constexpr std::pair<const char*, PlayerInfoType> Members[] = {
        {"Money", PlayerInfoType::Money},
        {"Gems", PlayerInfoType::Gems},
        {"Experience", PlayerInfoType::Experience},
        {"LvL", PlayerInfoType::LvL},
        {"VipLvL", PlayerInfoType::VipLvL},
        {"UpgradePoints", PlayerInfoType::UpgradePoints},
        {"AllReceivedGems", PlayerInfoType::AllReceivedGems},
        {"TotalReceivedMoney", PlayerInfoType::TotalReceivedMoney},
        {"TotalSpentMoney", PlayerInfoType::TotalSpentMoney},
        {"TotalTimeInGame", PlayerInfoType::TotalTimeInGame},
    };
};

// One counter: its range, VIP rate, save threshold and value.
struct InfoItem {
    int32_t minValue = 0;
    int32_t maxValue = 1000000;
    float vipMultipler = 1.0f;  // percent per VIP level
    int32_t changeToSave = 1;   // rise since the last save that triggers a save
    int32_t currentValue = 0;
    int32_t lastSavedValue = 0;
    int32_t lastValueChange = 0;  // the last amount applied, after the VIP bonus

    InfoItem() = default;
    InfoItem(int32_t start, int32_t min, int32_t max, float vipRate, int32_t threshold)
        : minValue(min), maxValue(max), vipMultipler(vipRate), changeToSave(threshold), currentValue(start),
          lastSavedValue(start) {}
    // A copy is a fresh counter of the same kind standing at the other's value.
    InfoItem(const InfoItem& other)
        : minValue(other.minValue), maxValue(other.maxValue), vipMultipler(other.vipMultipler),
          changeToSave(other.changeToSave), currentValue(other.currentValue), lastSavedValue(other.currentValue) {}
    InfoItem& operator=(const InfoItem& other) {
        minValue = other.minValue;
        maxValue = other.maxValue;
        vipMultipler = other.vipMultipler;
        changeToSave = other.changeToSave;
        currentValue = lastSavedValue = other.currentValue;
        lastValueChange = 0;
        return *this;
    }

    int32_t Value() const { return currentValue; }
    // Applies an amount (raised by the VIP bonus when asked), then limits the value to the range.
    // The sum saturates instead of wrapping, so a huge gain ends at the maximum.
    void ChangeCurrentValue(int64_t amount, bool useVipMultipler, int32_t vipLevel);
    // The VIP bonus alone that ChangeCurrentValue would add to the amount.
    int32_t VipAmount(int64_t amount, int32_t vipLevel) const;
};

// The player's economy and progress counters, with limits, VIP bonus, save thresholds and
// per-counter subscribers. Made in the first scene, it survives every later scene change.
class PlayerInfoManager : public engine::Behaviour,
                          public engine::SceneInstance<PlayerInfoManager, engine::Registration::FirstWins,
                                                       engine::WhenMissing::ReturnNull> {
public:
    static constexpr int32_t UniversalMaxValue = 1000000;
    static constexpr int32_t MoneyMaxValue = 2147000000;
    static constexpr int32_t VipLvLmaxValue = 5;
    static constexpr int32_t LevelMaxValue = 50;
    static constexpr float MoneyVipMultipler = 10;
    static constexpr float ExpVipMultipler = 20;
    static constexpr const char* SavedInfoSubstring = "PlayerInfo";

    using OnInfoValueChanged = std::function<void(int32_t)>;

    // The counter table; counters missing from it get a default InfoItem.
    static const std::map<PlayerInfoType, InfoItem>& ItemDefaultValues();
    // The lifetime totals a reset keeps, in order.
    static const std::vector<PlayerInfoType>& NotClearedInfo();
    // The profile-store value name of a counter: its member name + "PlayerInfo".
    static std::string SavedName(PlayerInfoType type);

    // The counters of the registered manager; without one they raise
    // "PlayerInfoManager is not initialized".
    static int32_t Money();
    static void SetMoney(int32_t value);
    static int32_t Gems();
    static void SetGems(int32_t value);
    static int32_t Experience();
    static void SetExperience(int32_t value);
    static int32_t Level();
    static void SetLevel(int32_t value);
    static int32_t VipLevel();
    static void SetVipLevel(int32_t value);
    static int32_t UpgradePoints();
    static void SetUpgradePoints(int32_t value);
    static int32_t AllRecievedGems();
    static void SetAllRecievedGems(int32_t value);
    static int32_t TotalReceivedMoney();
    static void SetTotalReceivedMoney(int32_t value);
    static int32_t TotalSpentMoney();
    static void SetTotalSpentMoney(int32_t value);
    static int32_t TotalTimeInGame();
    static void SetTotalTimeInGame(int32_t value);

    int32_t GetInfoValue(PlayerInfoType type) const;
    // Moves the counter to the value (clamped, no VIP bonus), then notifies.
    void SetInfoValue(PlayerInfoType type, int32_t value);
    void ChangeInfoValue(PlayerInfoType type, int32_t amount, bool useVipMultipler);
    int32_t GetMaxValue(PlayerInfoType type) const;
    float GetVipMult(PlayerInfoType type) const;
    float GetVipMult(PlayerInfoType type, int32_t vipLevel) const;
    int32_t GetVipAmount(PlayerInfoType type, int32_t amount) const;
    const InfoItem& GetInfoItem(PlayerInfoType type) const;

    // Subscribers of one counter, called in order of registration with the new value. The id
    // removes the subscription again; a subscription bound to an owner ends with the owner.
    int AddOnValueChangedEvent(PlayerInfoType type, OnInfoValueChanged callback);
    int AddOnValueChangedEvent(PlayerInfoType type, const engine::Object& owner, OnInfoValueChanged callback);
    void RemoveOnValueChangedEvent(PlayerInfoType type, int subscription);
    void RemoveOnValueChangedEvent(PlayerInfoType type, const engine::Object& owner);
    size_t SubscriberCount(PlayerInfoType type) const;

    void AddSpendMoney(int32_t money);
    // Stores every counter; only the registered manager does.
    void SaveAllInfoValues();
    // Reads every counter from the profile store (missing ones are written with their start).
    void InitInfoDictionary();

    // The reset of the counters: deletes every stored counter but the lifetime totals, stores
    // the lifetime gem total as the gem balance, and reloads a live manager.
    static void ClearPlayerInfo();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    InfoItem& Item(PlayerInfoType type);
    void CallChangeEvents(PlayerInfoType type);
    void SaveItemInfoValue(PlayerInfoType type);
    void OnSceneLoaded(engine::Scene scene);
    void OnSceneUnloaded(engine::Scene scene);
    void OnPausePanelOpen();
    void OnGemsChanged(int32_t value);
    void OnMoneyChanged(int32_t value);

    std::map<PlayerInfoType, InfoItem> InfoItems;
    std::map<PlayerInfoType, engine::Event<int32_t>> infoEvents;
};
