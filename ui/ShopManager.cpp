#include "ui/ShopManager.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "framework/BaseProfile.h"

namespace {
struct Tables {
    std::map<int32_t, int32_t> coins, gems;
};
std::optional<Tables>& Loaded() {
    static std::optional<Tables> tables;
    return tables;
}

// Keys and values are read side by side; a values list shorter than its keys is read to the
// shorter length, and the last value of a repeated key wins.
std::map<int32_t, int32_t> ReadTable(const char* keysName, const char* valuesName) {
    std::map<int32_t, int32_t> table;
    try {
        auto keys = BaseProfile::ResolveArray<int32_t>(keysName);
        auto values = BaseProfile::ResolveArray<int32_t>(valuesName);
        if (!keys || !values) return table;
        if (keys->size() != values->size())
            engine::Log::Error(std::string("Shop: ") + keysName + " and " + valuesName + " differ in length");
        size_t n = std::min(keys->size(), values->size());
        for (size_t i = 0; i < n; ++i) table[(*keys)[i]] = (*values)[i];
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Shop: bought items unreadable: ") + e.what());
    }
    return table;
}

Tables& Current() {
    if (!Loaded()) Loaded() = Tables{ReadTable("BoughtItemsKeys", "BoughtItemsValues"),
                                     ReadTable("GemsBoughtItemsKeys", "GemsBoughtItemsValues")};
    return *Loaded();
}
}  // namespace

void ShopManager::ClearBI(bool coinsOnly) {
    BaseProfile::ClearArray<int32_t>("BoughtItemsKeys");
    if (!coinsOnly) BaseProfile::ClearArray<int32_t>("GemsBoughtItemsKeys");
    ForgetTables();
}

int32_t ShopManager::GetBIValue(int32_t id, bool inGems) {
    const auto& table = inGems ? Current().gems : Current().coins;
    auto it = table.find(id);
    return it == table.end() ? 0 : it->second;
}

bool ShopManager::HasBIValue(int32_t id) { return Current().coins.contains(id); }

void ShopManager::SetBIValue(int32_t id, int32_t value) { Current().coins[id] = value; }

bool ShopManager::BoughtAlredy(int32_t id) { return GetBIValue(id, false) > 0 || GetBIValue(id, true) > 0; }

void ShopManager::SaveBI() {
    std::vector<int32_t> keys, values;
    for (auto [k, v] : Current().coins) {
        keys.push_back(k);
        values.push_back(v);
    }
    BaseProfile::StoreArray(keys, "BoughtItemsKeys");
    BaseProfile::StoreArray(values, "BoughtItemsValues");
}

void ShopManager::ForgetTables() { Loaded().reset(); }
