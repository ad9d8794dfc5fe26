#include "ui/SalesManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "framework/BaseProfile.h"
#include "framework/ItemsManager.h"
#include "framework/TimeManager.h"
#include "ui/ShopManager.h"

namespace {

std::map<int32_t, int32_t>& Sales() {
    static std::map<int32_t, int32_t> sales;
    static const bool reset = (engine::ProcessState::OnReset([] { sales.clear(); }), true);
    (void)reset;
    return sales;
}

// The profile keeps the map as a JSON object; its keys are the item IDs in decimal.
void StoreSales() {
    std::map<std::string, int32_t> stored;
    for (auto& [id, percent] : Sales()) stored[std::to_string(id)] = percent;
    BaseProfile::StoreValue(stored, SalesManager::currentSalesKey);
}

void LoadSales() {
    Sales().clear();
    if (!BaseProfile::HasKey(SalesManager::currentSalesKey)) return;
    std::map<std::string, int32_t> stored;
    try {
        stored = BaseProfile::ResolveValueWitoutDefault<std::map<std::string, int32_t>>(SalesManager::currentSalesKey);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SalesManager: the stored sales cannot be read (") + e.what() + "); none today");
        return;
    }
    for (auto& [key, percent] : stored) {
        try {
            Sales()[std::stoi(key)] = percent;
        } catch (const std::exception&) {
            engine::Log::Error("SalesManager: a stored sale names no item (\"" + key + "\"); skipped");
        }
    }
}

bool Eligible(const GameItem& item) {
    const ShopVariablesRecord& v = item.ShopVariables;
    return !v.isDivision && !v.HideInShop && v.price != 0 && !ShopManager::BoughtAlredy(&item) && Sales().count(item.ID) == 0;
}

void Draw() {
    Sales().clear();
    // A generator of its own, seeded by the day: the draw leaves the game's seeded stream (traffic,
    // spawns) as it was, and one day always draws the same.
    engine::RandomGenerator random(static_cast<int>(TimeManager::TodayFileTime() / (TimeManager::TicksPerSecond * 86400)));
    ItemsManager& registry = ItemsManager::Instance();
    // The registry's first entry is never drawn. The candidates are gathered first, so a
    // catalogue with too few of them gives fewer sales instead of drawing for ever.
    std::vector<int32_t> candidates;
    const auto& order = registry.Order();
    for (size_t i = 1; i < order.size(); ++i)
        if (GameItem* item = registry.GetItem(order[i]); item && Eligible(*item)) candidates.push_back(item->ID);
    while (static_cast<int32_t>(Sales().size()) < SalesManager::SalesCount && !candidates.empty() && !SalesManager::SalesValues.empty()) {
        const int pick = random.Range(0, static_cast<int>(candidates.size()));
        const int32_t id = candidates[static_cast<size_t>(pick)];
        candidates.erase(candidates.begin() + pick);
        const int value = random.Range(0, static_cast<int>(SalesManager::SalesValues.size()));
        Sales()[id] = SalesManager::SalesValues[static_cast<size_t>(value)];
    }
}

}  // namespace

void SalesManager::Init() {
    if (inited) return;
    lastSalesUpdateTime = BaseProfile::ResolveValue<int64_t>(lastSalesUpdateKey, 0);
    // A first run stores today, yet its field stays 0: the sales are drawn at once.
    if (lastSalesUpdateTime == 0) BaseProfile::StoreValue(TimeManager::TodayFileTime(), lastSalesUpdateKey);
    UpdateSales();
    inited = true;
}

void SalesManager::UpdateSales() {
    if (TimeManager::AnotherDay(lastSalesUpdateTime)) {
        Draw();
        StoreSales();
        lastSalesUpdateTime = TimeManager::TodayFileTime();
        BaseProfile::StoreValue(lastSalesUpdateTime, lastSalesUpdateKey);
    } else {
        LoadSales();
    }
    if (DebugLog) {
        ItemsManager& registry = ItemsManager::Instance();
        for (auto& [id, percent] : Sales()) {
            GameItem* item = registry.GetItem(id);
            engine::Log::Info(std::to_string(percent) + " sale for item " + (item ? item->ShopVariables.Name : std::to_string(id)));
        }
    }
}

int32_t SalesManager::GetSale(int32_t itemId) {
    auto it = Sales().find(itemId);
    return it == Sales().end() ? 0 : it->second;
}

int32_t SalesManager::GetSale(int32_t itemId, std::string& saleText) {
    saleText.clear();
    const int32_t percent = GetSale(itemId);
    if (percent == 10) saleText = SalesText[0];
    else if (percent == 20) saleText = SalesText[1];
    else if (percent == 30) saleText = SalesText[2];
    return percent;
}

const std::map<int32_t, int32_t>& SalesManager::CurrentSales() { return Sales(); }

void SalesManager::SetSale(int32_t itemId, int32_t percent) { Sales()[itemId] = percent; }
void SalesManager::Clear() { Sales().clear(); }
