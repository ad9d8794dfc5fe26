/*
 * Holds the single item registry as two structures that change together: a map sorted by ID that
 * shares ownership of the items, and a list of IDs in the order they were added. That pairing lets
 * the loops walk the list and use each ID without checking it. Assembling clears, adds and only
 * then initialises, so an item's Init can already find the other accepted items.
 */
#include "framework/ItemsManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "framework/GameItems.h"

namespace {
std::unique_ptr<ItemsManager>& Owned() {
    static std::unique_ptr<ItemsManager> instance;
    return instance;
}
std::string Named(const GameItem& item) { return "'" + item.ShopVariables.Name + "'"; }
}  // namespace

ItemsManager* ItemsManager::LocateInstance() {
    Owned() = std::make_unique<ItemsManager>();
    Owned()->RegisterInstance();
    return Owned().get();
}

void ItemsManager::DestroyInstance() {
    // The list of running power-ups is static, not part of the registry, so it is emptied
    // separately before the items are released.
    GameItemPowerUp::ClearActivePowerUps();
    Owned().reset();
}
namespace {
[[maybe_unused]] const bool kResetsItems = engine::ProcessState::OnReset([] { ItemsManager::DestroyInstance(); });
}  // namespace

bool ItemsManager::AddItem(std::shared_ptr<GameItem> item) {
    if (!item) return false;
    auto it = items_.find(item->ID);
    if (it != items_.end()) {
        engine::Log::Error("ItemsManager: item " + Named(*item) + " is not added: its ID " + std::to_string(item->ID) +
                           " is already taken by " + Named(*it->second));
        return false;
    }
    if (ShowDebug) engine::Log::Info(std::to_string(item->ID) + " Added item name : " + item->ShopVariables.Name);
    order_.push_back(item->ID);
    items_.emplace(item->ID, std::move(item));
    return true;
}

const std::map<int32_t, std::shared_ptr<GameItem>>& ItemsManager::AssembleGameitems(std::vector<std::shared_ptr<GameItem>> items) {
    Clear();
    // The first holder of an ID wins: IDs 7, 3, 7 leave the order 7, 3 and the third item is
    // dropped.
    for (auto& item : items) AddItem(item);
    Init();
    return items_;
}

void ItemsManager::Clear() {
    GameItemPowerUp::ClearActivePowerUps();
    items_.clear();
    order_.clear();
    inited_ = false;
}

void ItemsManager::Init() {
    if (inited_) return;
    // Raised before the loop, so a nested call returns at once. Items added later get no Init
    // until Clear lowers it.
    inited_ = true;
    for (int32_t id : order_) items_[id]->Init();
}

GameItem* ItemsManager::GetItem(int32_t id) const {
    if (ShowDebug)
        for (auto& [key, item] : items_) engine::Log::Info(std::to_string(key) + " " + item->ShopVariables.Name + " False");
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second.get();
}

void ItemsManager::SetPowerUpsPaused(bool paused) {
    for (int32_t id : order_)
        if (auto* p = dynamic_cast<GameItemPowerUp*>(items_.at(id).get())) paused ? p->Pause() : p->Continue();
}
