#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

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

// The body slots (0-11) a garment is drawn in and the attachment slots (100-110) an accessory
// hangs from.
enum class SkinSlot : int32_t {
    Head = 0, Face = 1, Body = 2, Arms = 3, Forearms = 4, Hands = 5, Thighs = 6, Shins = 7, Foots = 8,
    ExternalBody = 9, ExternalFoots = 10, ExternalForearms = 11,
    Hat = 100, Glass = 101, Mask = 102, LeftBracelet = 103, RightBracelet = 104, LeftHuckle = 105,
    RightHuckle = 106, LeftPalm = 107, RightPalm = 108, LeftToe = 109, RightToe = 110,
};

enum class BonusTypes : int32_t { VIP = 0, Money = 1, WeaponSlot = 2, EXP = 3 };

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

// How the shop's preview shows an item; the shop reads the enumerations by their numbers.
struct PreviewVariablesRecord {
    std::string PreviewModel;  // template name
    int32_t CameraPosition = 0;
    float AdditionalCameraDistance = 0;
    int32_t DummyPosition = 0;
    int32_t ItemPosition = -1;
    engine::Vector3 PositionOffset;
    int32_t PreviewAnimation = 0;
};

// The base of every catalogue item. The kinds override the rules; the base answers yes and does
// nothing.
class GameItem {
public:
    virtual ~GameItem() = default;

    int32_t ID = 0;
    ItemsTypes Type = ItemsTypes::None;
    ShopVariablesRecord ShopVariables;
    PreviewVariablesRecord PreviewVariables;

    virtual bool CanBeBought() const { return true; }
    virtual bool CanBeEquiped() const { return true; }
    virtual void Init() {}
    virtual void UpdateItem() {}
    virtual void OnBuy() {}
    virtual void OnEquip() {}
    virtual void OnUnequip() {}
    // Whether this item answers a lookup by kind parameters (an ammunition item by its ammo type).
    // Numbers compare as numbers; templates and weapons by name.
    virtual bool SameParametrWithOther(const std::vector<int32_t>& /*parameters*/) const { return false; }
    virtual bool SameParametrWithOther(const std::string& /*parameter*/) const { return false; }
};
