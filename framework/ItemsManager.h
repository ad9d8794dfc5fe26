#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/GameItem.h"

// The item registry: every catalogue item by its ID, in registry order. So far items are added
// by whoever loads a catalogue (the shop's JSON); building it from an item hierarchy comes later.
class ItemsManager {
public:
    static ItemsManager& Instance();
    static void DestroyInstance();

    // Adds an item; an ID already present is refused (logged) and the first one stays.
    bool Add(std::shared_ptr<GameItem> item);
    void Clear();
    // Once per registry: runs every item's Init.
    void Init();
    bool Inited() const { return inited_; }

    GameItem* GetItem(int32_t id) const;
    // IDs in registry order.
    const std::vector<int32_t>& Order() const { return order_; }
    size_t Count() const { return order_.size(); }

private:
    std::map<int32_t, std::shared_ptr<GameItem>> items_;
    std::vector<int32_t> order_;
    bool inited_ = false;
};
