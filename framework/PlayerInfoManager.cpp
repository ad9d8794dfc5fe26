/*
 * Keeps the player's counters, such as money, gems and levels, in memory and in the profile store.
 * A set or added amount goes through InfoItem, which clamps the result, and then CallChangeEvents
 * saves the counter if it has risen enough and tells its subscribers. Two of these are the
 * manager's own and turn gem and money gains into running totals. The counters are loaded in Awake
 * and again after a reset. Full saves happen on pause, when the pause panel opens, when a counter
 * scene unloads and on quitting.
 */
#include "framework/PlayerInfoManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "framework/BaseProfile.h"
#include "common/Services.h"

namespace {

constexpr const char* kGameScene = "Game";
constexpr const char* kMenuScene = "Menu";

// Brings a 64-bit result back to 32 bits by stopping at the nearest limit, so 2147483647 + 1 stays
// 2147483647.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Truncation toward zero that ends at the int32 limits instead of wrapping (NaN gives 0).
int32_t TruncateSaturated(float value) {
    if (std::isnan(value)) return 0;
    // The int32 maximum has no exact float, so the test uses 2^31, the first float past it.
    // Casting a value outside the range would be undefined behaviour.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Evaluated in single precision in this order: rate times level, times the amount, over 100.
float VipBonus(float rate, int32_t vipLevel, int64_t amount) {
    // A rate of 5 at level 2 makes 10 percent, so an amount of 1000 gives 100. A float holds 24
    // significant bits, so amounts above 16777216 may be rounded.
    float product = rate * static_cast<float>(vipLevel);
    product = product * static_cast<float>(amount);
    return product / 100.0f;
}

bool IsCounterScene(const engine::Scene& scene) { return scene.Name() == kGameScene || scene.Name() == kMenuScene; }

}  // namespace

// ---- InfoItem -----------------------------------------------------------------------------------

void InfoItem::ChangeCurrentValue(int64_t amount, bool useVipMultipler, int32_t vipLevel) {
    int32_t applied = Saturate(amount);
    // The bonus is added before the fraction is cut off: 150 with 5 percent is 157.5 and is
    // applied as 157.
    if (useVipMultipler)
        applied = TruncateSaturated(VipBonus(vipMultipler, vipLevel, amount) + static_cast<float>(amount));
    // Records the change before the range clamp: taking 100 from a balance of 30 with a minimum of
    // 0 leaves 0 but records -100. The gem and money totals are fed from this value.
    lastValueChange = applied;
    int64_t sum = static_cast<int64_t>(currentValue) + applied;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    currentValue = Saturate(std::clamp<int64_t>(sum, minValue, std::max(minValue, maxValue)));
}

// The bonus part alone, worked out without touching the counter.
int32_t InfoItem::VipAmount(int64_t amount, int32_t vipLevel) const {
    return TruncateSaturated(VipBonus(vipMultipler, vipLevel, amount));
}

// ---- tables -------------------------------------------------------------------------------------

const std::map<PlayerInfoType, InfoItem>& PlayerInfoManager::ItemDefaultValues() {
    using T = PlayerInfoType;
    // Built on the first call and only read afterwards. InitInfoDictionary copies the rows, so
    // play changes the copies and a reset finds the starting values intact.
    static const std::map<PlayerInfoType, InfoItem> table = {
        {T::Money, InfoItem(0, 0, MoneyMaxValue, MoneyVipMultipler, 1000)},
        {T::Gems, InfoItem(0, 0, UniversalMaxValue, 1, 1)},
        {T::Experience, InfoItem(0, 0, UniversalMaxValue, ExpVipMultipler, 1000)},
        {T::LvL, InfoItem(1, 1, LevelMaxValue, 1, 1)},
        {T::VipLvL, InfoItem(0, 0, VipLvLmaxValue, 1, 1)},
        {T::UpgradePoints, InfoItem(0, 0, UniversalMaxValue, 1, 1)},
        {T::AllReceivedGems, InfoItem(0, 0, UniversalMaxValue, 1, 1)},
        {T::TotalReceivedMoney, InfoItem(0, 0, UniversalMaxValue, 1, 1)},
        {T::TotalSpentMoney, InfoItem(0, -UniversalMaxValue, UniversalMaxValue, 0, 1000)},
        {T::TotalTimeInGame, InfoItem(0, 0, UniversalMaxValue, 1, 1)},
    };
    return table;
}

const std::vector<PlayerInfoType>& PlayerInfoManager::NotClearedInfo() {
    // Totals that outlast a reset: ClearPlayerInfo writes them out before reloading instead of
    // erasing them.
    static const std::vector<PlayerInfoType> kept = {PlayerInfoType::AllReceivedGems, PlayerInfoType::TotalReceivedMoney,
                                                     PlayerInfoType::TotalSpentMoney, PlayerInfoType::TotalTimeInGame};
    return kept;
}

// Saving, loading and clearing share this name. It is built from the enum member's name, so
// renaming a member would leave its stored value behind.
std::string PlayerInfoManager::SavedName(PlayerInfoType type) { return engine::EnumName(type) + SavedInfoSubstring; }

// ---- the registered manager and its static counters ---------------------------------------------

int32_t PlayerInfoManager::Money() { return Require().GetInfoValue(PlayerInfoType::Money); }
// The setters take an absolute value but act as a change: going from 300 to 500 is a gain of 200,
// and OnMoneyChanged, while subscribed, adds it to the money received.
void PlayerInfoManager::SetMoney(int32_t value) { Require().SetInfoValue(PlayerInfoType::Money, value); }
int32_t PlayerInfoManager::Gems() { return Require().GetInfoValue(PlayerInfoType::Gems); }
void PlayerInfoManager::SetGems(int32_t value) { Require().SetInfoValue(PlayerInfoType::Gems, value); }
int32_t PlayerInfoManager::Experience() { return Require().GetInfoValue(PlayerInfoType::Experience); }
void PlayerInfoManager::SetExperience(int32_t value) { Require().SetInfoValue(PlayerInfoType::Experience, value); }
int32_t PlayerInfoManager::Level() { return Require().GetInfoValue(PlayerInfoType::LvL); }
void PlayerInfoManager::SetLevel(int32_t value) { Require().SetInfoValue(PlayerInfoType::LvL, value); }
int32_t PlayerInfoManager::VipLevel() { return Require().GetInfoValue(PlayerInfoType::VipLvL); }
void PlayerInfoManager::SetVipLevel(int32_t value) { Require().SetInfoValue(PlayerInfoType::VipLvL, value); }
int32_t PlayerInfoManager::UpgradePoints() { return Require().GetInfoValue(PlayerInfoType::UpgradePoints); }
void PlayerInfoManager::SetUpgradePoints(int32_t value) { Require().SetInfoValue(PlayerInfoType::UpgradePoints, value); }
int32_t PlayerInfoManager::AllRecievedGems() { return Require().GetInfoValue(PlayerInfoType::AllReceivedGems); }
void PlayerInfoManager::SetAllRecievedGems(int32_t value) {
    Require().SetInfoValue(PlayerInfoType::AllReceivedGems, value);
}
int32_t PlayerInfoManager::TotalReceivedMoney() { return Require().GetInfoValue(PlayerInfoType::TotalReceivedMoney); }
void PlayerInfoManager::SetTotalReceivedMoney(int32_t value) {
    Require().SetInfoValue(PlayerInfoType::TotalReceivedMoney, value);
}
int32_t PlayerInfoManager::TotalSpentMoney() { return Require().GetInfoValue(PlayerInfoType::TotalSpentMoney); }
void PlayerInfoManager::SetTotalSpentMoney(int32_t value) {
    Require().SetInfoValue(PlayerInfoType::TotalSpentMoney, value);
}
int32_t PlayerInfoManager::TotalTimeInGame() { return Require().GetInfoValue(PlayerInfoType::TotalTimeInGame); }
void PlayerInfoManager::SetTotalTimeInGame(int32_t value) {
    Require().SetInfoValue(PlayerInfoType::TotalTimeInGame, value);
}

// ---- counters -----------------------------------------------------------------------------------

const InfoItem& PlayerInfoManager::GetInfoItem(PlayerInfoType type) const {
    // Static, so the returned reference stays valid. Reading an unknown counter gives this default
    // item and adds no entry, whereas Item below creates one.
    static const InfoItem none;
    auto it = InfoItems.find(type);
    return it == InfoItems.end() ? none : it->second;
}

InfoItem& PlayerInfoManager::Item(PlayerInfoType type) { return InfoItems[type]; }

int32_t PlayerInfoManager::GetInfoValue(PlayerInfoType type) const { return GetInfoItem(type).Value(); }

void PlayerInfoManager::SetInfoValue(PlayerInfoType type, int32_t value) {
    InfoItem& item = Item(type);
    // Widened before the subtraction, so that values of opposite sign cannot overflow. With the
    // flag false the VIP level has no effect, and a set value gets no bonus.
    item.ChangeCurrentValue(static_cast<int64_t>(value) - item.currentValue, false, GetInfoValue(PlayerInfoType::VipLvL));
    CallChangeEvents(type);
}

void PlayerInfoManager::ChangeInfoValue(PlayerInfoType type, int32_t amount, bool useVipMultipler) {
    // The level is read before the change is applied, so raising VipLvL itself still uses the old
    // level.
    Item(type).ChangeCurrentValue(amount, useVipMultipler, GetInfoValue(PlayerInfoType::VipLvL));
    CallChangeEvents(type);
}

int32_t PlayerInfoManager::GetMaxValue(PlayerInfoType type) const { return GetInfoItem(type).maxValue; }

float PlayerInfoManager::GetVipMult(PlayerInfoType type) const {
    return GetVipMult(type, GetInfoValue(PlayerInfoType::VipLvL));
}

float PlayerInfoManager::GetVipMult(PlayerInfoType type, int32_t vipLevel) const {
    // In percent: a rate of 5 at level 2 gives 10. The division by 100 is left to VipBonus.
    return GetInfoItem(type).vipMultipler * static_cast<float>(vipLevel);
}

int32_t PlayerInfoManager::GetVipAmount(PlayerInfoType type, int32_t amount) const {
    // Previews the bonus that ChangeInfoValue would add at the current VIP level, before any
    // clamping to the range.
    return GetInfoItem(type).VipAmount(amount, GetInfoValue(PlayerInfoType::VipLvL));
}

void PlayerInfoManager::AddSpendMoney(int32_t money) { ChangeInfoValue(PlayerInfoType::TotalSpentMoney, money, false); }

// ---- notification and saving --------------------------------------------------------------------

void PlayerInfoManager::CallChangeEvents(PlayerInfoType type) {
    // Saved before the subscribers run, so a callback that throws cannot cost the save. They are
    // called even when the clamp left the value as it was.
    SaveItemInfoValue(type);
    auto it = infoEvents.find(type);
    if (it != infoEvents.end()) it->second.Raise(GetInfoValue(type));
}

void PlayerInfoManager::SaveItemInfoValue(PlayerInfoType type) {
    // Held by reference because lastSavedValue is updated below. With a threshold of 1000 and 500
    // last saved, 1499 stays in memory only and 1500 is written.
    InfoItem& item = Item(type);
    // Only a rise counts; falls wait for the next full save.
    if (static_cast<int64_t>(item.currentValue) - item.lastSavedValue < item.changeToSave) return;
    BaseProfile::StoreValue<int32_t>(item.currentValue, SavedName(type));
    item.lastSavedValue = item.currentValue;
}

void PlayerInfoManager::SaveAllInfoValues() {
    // A duplicate manager is turned away in Awake before it loads anything, so a pause or quit
    // call on it must not write its unloaded counters over the stored ones.
    if (Instance() != this) return;
    for (auto& [name, type] : engine::SerialEnum<PlayerInfoType>::Members)
        BaseProfile::StoreValue<int32_t>(GetInfoValue(type), SavedName(type));
}

// Rebuilds the counters from their default rows and the store. No event is raised, so loaded money
// and gems are not counted as received again.
void PlayerInfoManager::InitInfoDictionary() {
    const auto& defaults = ItemDefaultValues();
    for (auto& [name, type] : engine::SerialEnum<PlayerInfoType>::Members) {
        auto templ = defaults.find(type);
        InfoItems[type] = templ == defaults.end() ? InfoItem() : InfoItem(templ->second);
        InfoItem& item = InfoItems[type];
        const int32_t start = item.currentValue;
        // Keeps the starting value if the read throws, so an unreadable entry costs one counter
        // and the loop goes on to the rest.
        int32_t stored = start;
        try {
            stored = BaseProfile::ResolveValue<int32_t>(SavedName(type), start);
        } catch (const engine::SerialError& e) {
            // Left in the store as it is: the next save of this counter replaces it.
            engine::Log::Error("PlayerInfoManager: the stored counter " + BaseProfile::Key(SavedName(type)) +
                               " is not a number (" + e.what() + "); it starts at " + std::to_string(start));
        }
        // Through the counter's own arithmetic, so the loaded value is clamped to its range.
        item.ChangeCurrentValue(static_cast<int64_t>(stored) - start, false, 0);
    }
}

// ---- subscribers --------------------------------------------------------------------------------

int PlayerInfoManager::AddOnValueChangedEvent(PlayerInfoType type, OnInfoValueChanged callback) {
    // Creates the event on first use. The returned id is what RemoveOnValueChangedEvent takes; the
    // subscription ends at the latest when a counter scene unloads, as that clears the events.
    return infoEvents[type].Add(std::move(callback));
}

int PlayerInfoManager::AddOnValueChangedEvent(PlayerInfoType type, const engine::Object& owner,
                                              OnInfoValueChanged callback) {
    // Tied to the owner, so the owner overload of RemoveOnValueChangedEvent can drop it without an
    // id.
    return infoEvents[type].Add(owner, std::move(callback));
}

void PlayerInfoManager::RemoveOnValueChangedEvent(PlayerInfoType type, int subscription) {
    // Uses find rather than [], so removing from a counter without subscribers creates no empty
    // event.
    auto it = infoEvents.find(type);
    if (it != infoEvents.end()) it->second.Remove(subscription);
}

void PlayerInfoManager::RemoveOnValueChangedEvent(PlayerInfoType type, const engine::Object& owner) {
    auto it = infoEvents.find(type);
    if (it != infoEvents.end()) it->second.RemoveOwner(owner);
}

size_t PlayerInfoManager::SubscriberCount(PlayerInfoType type) const {
    auto it = infoEvents.find(type);
    return it == infoEvents.end() ? 0 : it->second.Count();
}

void PlayerInfoManager::OnGemsChanged(int32_t /*value*/) {
    // Works from the change, not the new balance: gaining 30 gems adds 30 to the total, and
    // spending 20 adds nothing.
    int32_t change = GetInfoItem(PlayerInfoType::Gems).lastValueChange;
    if (change >= 1) ChangeInfoValue(PlayerInfoType::AllReceivedGems, change, false);
}

void PlayerInfoManager::OnMoneyChanged(int32_t /*value*/) {
    // Must be read during the event, since the next change to Money replaces it.
    int32_t change = GetInfoItem(PlayerInfoType::Money).lastValueChange;
    if (change >= 0) ChangeInfoValue(PlayerInfoType::TotalReceivedMoney, change, false);
}

// ---- reset --------------------------------------------------------------------------------------

void PlayerInfoManager::ClearPlayerInfo() {
    // With no manager the reset works on the store alone, using the totals as they were last
    // saved.
    PlayerInfoManager* manager = Instance();
    const auto& kept = NotClearedInfo();
    // The reload below reads the totals back from the store, so what they gained since their
    // last threshold save must be there first.
    if (manager)
        for (PlayerInfoType type : kept)
            BaseProfile::StoreValue<int32_t>(manager->GetInfoValue(type), SavedName(type));
    for (auto& [name, type] : engine::SerialEnum<PlayerInfoType>::Members)
        if (std::find(kept.begin(), kept.end(), type) == kept.end()) BaseProfile::ClearValue(SavedName(type));
    // After a reset the gem balance is every gem ever received.
    int32_t allGems = BaseProfile::ResolveValue<int32_t>(SavedName(PlayerInfoType::AllReceivedGems), 0);
    // Written straight to the store, so it does not count as a new gain. A player who received 120
    // gems and has 45 left starts again with 120.
    BaseProfile::StoreValue<int32_t>(allGems, SavedName(PlayerInfoType::Gems));
    // Comes last because it reads back what the steps above wrote. Subscribers stay in place but
    // are not told of the new values.
    if (manager) manager->InitInfoDictionary();
}

// ---- lifecycle ----------------------------------------------------------------------------------

void PlayerInfoManager::Awake() {
    // A duplicate leaves here, before it can subscribe to scene events or load counters.
    if (!RegisterInstance()) {
        engine::Destroy(&gameObject());
        return;
    }
    auto& scenes = engine::World::Current().Scenes();
    scenes.sceneLoaded.Add(*this, [this](engine::Scene scene, engine::LoadSceneMode) { OnSceneLoaded(scene); });
    scenes.sceneUnloaded.Add(*this, [this](engine::Scene scene) { OnSceneUnloaded(scene); });
    InitInfoDictionary();
    // The root is passed, so the parents of this object are kept along with it.
    engine::DontDestroyOnLoad(&transform().Root().gameObject());
}

void PlayerInfoManager::OnDestroy() { UnregisterInstance(); }

void PlayerInfoManager::OnSceneLoaded(engine::Scene scene) {
    if (!IsCounterScene(scene)) return;
    // Added on each load of a counter scene, because OnSceneUnloaded clears these together with
    // the other subscriptions.
    AddOnValueChangedEvent(PlayerInfoType::Gems, *this, [this](int32_t v) { OnGemsChanged(v); });
    AddOnValueChangedEvent(PlayerInfoType::Money, *this, [this](int32_t v) { OnMoneyChanged(v); });
    if (scene.Name() != kGameScene) return;
    const IPausePanel* panel = Services::Current().pausePanel.Get();
    // Both the panel service and its event may be null; either way only the save on opening the
    // panel is lost, and the other full saves remain.
    if (engine::Event<>* pausePanelOpen = panel ? panel->PausePanelOpen() : nullptr)
        pausePanelOpen->Add(*this, [this] { OnPausePanelOpen(); });
    else
        engine::Log::Warning("PlayerInfoManager: the game scene has no UIGame; opening the pause panel will not save");
}

void PlayerInfoManager::OnSceneUnloaded(engine::Scene scene) {
    if (!IsCounterScene(scene)) return;
    // Drops the subscribers of every counter, not only the manager's own, so other listeners must
    // subscribe again afterwards.
    for (auto& [type, event] : infoEvents) event.Clear();
    SaveAllInfoValues();
}

void PlayerInfoManager::OnPausePanelOpen() { SaveAllInfoValues(); }

void PlayerInfoManager::OnApplicationPause(bool paused) {
    // Only entering the pause saves; resuming writes nothing.
    if (paused) SaveAllInfoValues();
}

// Quitting without a pause first (desktop) would otherwise lose the gains below the thresholds.
void PlayerInfoManager::OnApplicationQuit() { SaveAllInfoValues(); }
