#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What kind of catalogue item an item is; the shop keys its lists by it.
enum class ItemsTypes : int32_t {
    None = -1,
    Weapon = 0,
    PatronContainer = 1,
    Clothes = 2,
    Accessory = 3,
    Ability = 4,
    Pack = 5,
    Bonus = 6,
    PowerUp = 7,
    Vehicle = 8,
    Money = 9,
    Property = 10,
    CharacterModel = 11,
};

// The selling side of an item.
struct ShopVariablesRecord {
    bool isDivision = false;  // a category header, not for sale
    bool HideInShop = false;
    int32_t price = 0;
    bool gemPrice = false;  // the price is in gems
    bool InstantEquip = false;
    std::string Name;
    std::string ItemIcon;
    int32_t MaxAmount = 0;  // 0 = no limit
    int32_t PerStackAmount = 1;
    std::string Description;
    int32_t playerLvl = 0;
    int32_t VipLvl = 0;
};

// The base of every catalogue item. The kinds override the hooks; the base answers yes and does
// nothing.
class GameItem {
public:
    virtual ~GameItem() = default;

    int32_t ID = 0;
    ItemsTypes Type = ItemsTypes::None;
    ShopVariablesRecord ShopVariables;

    virtual bool CanBeBought() const { return true; }
    virtual bool CanBeEquiped() const { return true; }
    virtual void Init() {}
    virtual void UpdateItem() {}
    virtual void OnBuy() {}
    virtual void OnEquip() {}
    virtual void OnUnequip() {}
    // Whether this item answers a lookup by kind parameters (an ammunition item by its ammo type).
    virtual bool SameParametrWithOther(const std::vector<int32_t>& /*parameters*/) const { return false; }
};
