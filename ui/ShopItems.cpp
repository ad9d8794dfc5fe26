#include "ui/ShopItems.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/Serial.h"
#include "framework/ItemsManager.h"

namespace {

struct ItemDesc {
    int32_t ID = 0;
    std::string Type;
    std::string Name;
    std::string Description;
    std::string Icon;
    int32_t price = 0;
    bool gemPrice = false;
    bool InstantEquip = false;
    bool isDivision = false;
    bool HideInShop = false;
    int32_t MaxAmount = 0;
    int32_t PerStackAmount = 1;
    int32_t playerLvl = 0;
    int32_t VipLvl = 0;
    std::string SkinSlot;
    std::string Weapon;
    int32_t AmmoType = -1;
    int32_t CharacterModelIndex = 0;
    static void Describe(engine::RecordBuilder<ItemDesc>& r) {
        r.Name("Shop.ItemDesc")
            .Field("ID", &ItemDesc::ID)
            .Field("Type", &ItemDesc::Type)
            .Field("Name", &ItemDesc::Name)
            .Field("Description", &ItemDesc::Description)
            .Field("Icon", &ItemDesc::Icon)
            .Field("price", &ItemDesc::price)
            .Field("gemPrice", &ItemDesc::gemPrice)
            .Field("InstantEquip", &ItemDesc::InstantEquip)
            .Field("isDivision", &ItemDesc::isDivision)
            .Field("HideInShop", &ItemDesc::HideInShop)
            .Field("MaxAmount", &ItemDesc::MaxAmount)
            .Field("PerStackAmount", &ItemDesc::PerStackAmount)
            .Field("playerLvl", &ItemDesc::playerLvl)
            .Field("VipLvl", &ItemDesc::VipLvl)
            .Field("SkinSlot", &ItemDesc::SkinSlot)
            .Field("Weapon", &ItemDesc::Weapon)
            .Field("AmmoType", &ItemDesc::AmmoType)
            .Field("CharacterModelIndex", &ItemDesc::CharacterModelIndex);
    }
};

struct CatalogueDesc {
    std::vector<ItemDesc> Items;
    static void Describe(engine::RecordBuilder<CatalogueDesc>& r) { r.Name("Shop.CatalogueDesc").Field("Items", &CatalogueDesc::Items); }
};

std::optional<ItemsTypes> TypeByName(const std::string& name) {
    static const std::pair<const char*, ItemsTypes> names[] = {
        {"Weapon", ItemsTypes::Weapon}, {"PatronContainer", ItemsTypes::PatronContainer}, {"Clothes", ItemsTypes::Clothes},
        {"Accessory", ItemsTypes::Accessory}, {"Ability", ItemsTypes::Ability}, {"Pack", ItemsTypes::Pack},
        {"Bonus", ItemsTypes::Bonus}, {"PowerUp", ItemsTypes::PowerUp}, {"Vehicle", ItemsTypes::Vehicle},
        {"Money", ItemsTypes::Money}, {"Property", ItemsTypes::Property}, {"CharacterModel", ItemsTypes::CharacterModel},
    };
    for (auto& [n, t] : names)
        if (name == n) return t;
    return std::nullopt;
}

std::shared_ptr<GameItem> Make(const ItemDesc& d, ItemsTypes type, const std::string& where) {
    std::shared_ptr<GameItem> item;
    switch (type) {
        case ItemsTypes::Clothes:
        case ItemsTypes::Accessory: {
            auto skin = std::make_shared<GameItemSkin>();
            auto slot = Game::Shop::Loadout::SkinSlotFromKey(d.SkinSlot + "ID");
            if (!slot) {
                engine::Log::Error(where + ": item " + std::to_string(d.ID) + " has no skin slot '" + d.SkinSlot + "'; skipped");
                return nullptr;
            }
            skin->Slot = *slot;
            item = skin;
            break;
        }
        case ItemsTypes::Weapon: {
            auto w = std::make_shared<GameItemWeapon>();
            w->WeaponName = d.Weapon;
            w->AmmoType = d.AmmoType;
            item = w;
            break;
        }
        case ItemsTypes::PatronContainer: {
            auto a = std::make_shared<GameItemAmmo>();
            a->AmmoType = d.AmmoType;
            item = a;
            break;
        }
        case ItemsTypes::CharacterModel: {
            auto c = std::make_shared<GameItemCharacterModel>();
            c->characterModelIndex = d.CharacterModelIndex;
            item = c;
            break;
        }
        default: item = std::make_shared<GameItem>();
    }
    item->ID = d.ID;
    item->Type = type;
    ShopVariablesRecord& v = item->ShopVariables;
    v.isDivision = d.isDivision;
    v.HideInShop = d.HideInShop;
    v.price = d.price;
    v.gemPrice = d.gemPrice;
    v.InstantEquip = d.InstantEquip;
    v.Name = d.Name;
    v.ItemIcon = d.Icon;
    v.MaxAmount = d.MaxAmount;
    v.PerStackAmount = d.PerStackAmount;
    v.Description = d.Description;
    v.playerLvl = d.playerLvl;
    v.VipLvl = d.VipLvl;
    return item;
}

}  // namespace

namespace ItemCatalogue {

std::vector<std::shared_ptr<GameItem>> Parse(const std::string& text, const std::string& origin) {
    std::vector<std::shared_ptr<GameItem>> items;
    const std::string where = "Shop catalogue " + origin;
    CatalogueDesc desc;
    try {
        engine::SerialValue value = engine::ObjectJson::Read(text, engine::Serial<CatalogueDesc>::Desc());
        if (value.IsNull()) {
            engine::Log::Error(where + " is not a catalogue; the shop has no items");
            return items;
        }
        desc = engine::FromValue<CatalogueDesc>(value);
    } catch (const engine::SerialError& e) {
        engine::Log::Error(where + " could not be read (" + e.what() + "); the shop has no items");
        return items;
    }
    for (const ItemDesc& d : desc.Items) {
        auto type = TypeByName(d.Type);
        if (!type || d.ID <= 0) {
            engine::Log::Error(where + ": entry with ID " + std::to_string(d.ID) + " and type '" + d.Type + "' skipped");
            continue;
        }
        if (d.PerStackAmount < 1 || d.price < 0) {
            engine::Log::Error(where + ": item " + std::to_string(d.ID) + " has a stack below 1 or a negative price; skipped");
            continue;
        }
        if (auto item = Make(d, *type, where)) items.push_back(std::move(item));
    }
    return items;
}

size_t LoadIntoRegistry(const std::string& path) {
    ItemsManager& registry = ItemsManager::Instance();
    if (registry.Count() > 0) return 0;
    auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("Shop catalogue " + path + " not found; the shop has no items");
        return 0;
    }
    size_t added = 0;
    for (auto& item : Parse(*text, path)) added += registry.Add(std::move(item));
    return added;
}

}  // namespace ItemCatalogue
