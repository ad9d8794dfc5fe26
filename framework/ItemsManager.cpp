#include "framework/ItemsManager.h"

#include <string>

#include "engine/core/Log.h"

namespace {
std::unique_ptr<ItemsManager>& Slot() {
    static std::unique_ptr<ItemsManager> instance;
    return instance;
}
}  // namespace

ItemsManager& ItemsManager::Instance() {
    if (!Slot()) Slot() = std::make_unique<ItemsManager>();
    return *Slot();
}

void ItemsManager::DestroyInstance() { Slot().reset(); }

bool ItemsManager::Add(std::shared_ptr<GameItem> item) {
    if (!item) return false;
    if (items_.count(item->ID)) {
        engine::Log::Error("ItemsManager: item ID " + std::to_string(item->ID) + " is used twice; the first one stays");
        return false;
    }
    order_.push_back(item->ID);
    items_.emplace(item->ID, std::move(item));
    return true;
}

void ItemsManager::Clear() {
    items_.clear();
    order_.clear();
    inited_ = false;
}

void ItemsManager::Init() {
    if (inited_) return;
    inited_ = true;
    for (int32_t id : order_) items_[id]->Init();
}

GameItem* ItemsManager::GetItem(int32_t id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second.get();
}
