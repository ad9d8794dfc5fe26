#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/SceneInstance.h"
#include "framework/GameItem.h"

// The item registry: every catalogue item by its ID, in registry order. Items come from the
// catalogue data (ui/ShopItems reads resources/Shop/Items.json) and live for the process.
// IDs are what saves hold, so a second item with a taken ID is refused, never renumbered.
class ItemsManager : public engine::SceneInstance<ItemsManager, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    // Never fails: LocateInstance makes the one registry on first use.
    static ItemsManager& Instance() { return *SceneInstance::Instance(); }
    static ItemsManager* LocateInstance();
    ItemsManager() = default;
    ItemsManager(const ItemsManager&) = delete;
    ItemsManager& operator=(const ItemsManager&) = delete;
    ~ItemsManager() { UnregisterInstance(); }
    static void DestroyInstance();

    // Registers an item under its ID; a taken ID is refused with an error naming both items.
    bool AddItem(std::shared_ptr<GameItem> item);
    bool Add(std::shared_ptr<GameItem> item) { return AddItem(std::move(item)); }
    // Replaces the registry with these items (each added, then initialised) and returns it.
    const std::map<int32_t, std::shared_ptr<GameItem>>& AssembleGameitems(std::vector<std::shared_ptr<GameItem>> items);
    void Clear();
    // Once per registry: runs every item's Init.
    void Init();
    bool Inited() const { return inited_; }

    GameItem* GetItem(int32_t id) const;
    template <class T>
    T* GetItemAs(int32_t id) const {
        return dynamic_cast<T*>(GetItem(id));
    }
    // IDs in registry order.
    const std::vector<int32_t>& Order() const { return order_; }
    size_t Count() const { return order_.size(); }

    // Every power-up stops its timer (the shop is open) or goes on.
    void SetPowerUpsPaused(bool paused);

    bool ShowDebug = false;

private:
    std::map<int32_t, std::shared_ptr<GameItem>> items_;
    std::vector<int32_t> order_;
    bool inited_ = false;
};
