/*
 * Turns the shop's catalogue text into game item objects and puts them into the item registry. The
 * text is first read into flat description records; each entry is then checked, its type name is
 * mapped to an enum value, and the matching item class is built and filled. Failures act on two
 * levels: a text that cannot be read leaves the list empty, while a refused entry is logged and
 * dropped so that the others still load. The registry is filled only while it is empty, so a
 * repeated load adds nothing.
 */
#include "ui/ShopItems.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/Serial.h"
#include "framework/ItemsManager.h"

namespace {

struct StatDesc {
    int32_t statType = 0;
    float value = 0;
    static void Describe(engine::RecordBuilder<StatDesc>& r) {
        r.Name("Shop.StatDesc").Field("statType", &StatDesc::statType).Field("value", &StatDesc::value);
    }
};

// One flat record carries the fields of all the item classes built here. Make and its helpers copy
// only those that belong to the entry's type and kind, so a field given for another type has no
// effect on the item. A new field needs a member, a line in Describe and a copy in the builder
// that uses it.
struct ItemDesc {
    int32_t ID = 0;
    std::string Type;
    std::string Kind;
    std::string Name;
    std::string Description;
    std::string Icon;
    int32_t price = 0;
    bool gemPrice = false;
    bool InstantEquip = false;
    bool isDivision = false;
    bool HideInShop = false;
    // In the shop's rules 0 sets no upper limit on repeat purchases, and 1 makes the item a
    // one-off.
    int32_t MaxAmount = 0;
    // The amount one purchase adds to the bought record; Parse refuses anything below 1.
    int32_t PerStackAmount = 1;
    int32_t playerLvl = 0;
    int32_t VipLvl = 0;
    // Names the slot only when OccupiedSlots is empty.
    std::string SkinSlot;
    std::vector<std::string> OccupiedSlots;
    std::vector<int32_t> RelatedAbilitys;
    std::vector<StatDesc> StatAttributes;
    std::string SkinMesh;
    std::vector<std::string> SkinMaterials;
    std::vector<int32_t> RelatedAccesories;
    bool HideByDefault = false;
    std::string ModelPrefab;
    std::string Weapon;
    // With -1 a weapon has no ammunition to look up: ShopManager::SelectItem searches for a
    // matching container only for other values.
    int32_t AmmoType = -1;
    std::string ammoPrefab;
    int32_t CharacterModelIndex = 0;
    // Left empty it counts as Money; a name that BonusByName does not know gets the item refused.
    std::string BonusType;
    int32_t BonusValue = 1;
    std::string VehiclePrefab;
    std::vector<int32_t> PackedItems;
    std::string Period;
    int32_t Income = 0;
    std::vector<int32_t> RelatedSkins;
    bool IsActive = true;
    // Shared by the Fly, Rope and SuperKick kinds, each of which copies it into a button field of
    // its own.
    std::string Button;
    bool ExplosionInvulnerInFly = false;
    bool CollisionInvulnerInFly = false;
    bool UseInFly = false;
    bool SuperLandingExplosion = false;
    int32_t Duration = 60;
    int64_t Cooldawn = 600;
    std::string NewPlayerPrefab;
    // Needs exactly three numbers, used in the given order. With any other count MakePowerUp
    // ignores the list and the item keeps its class's default size.
    std::vector<float> ModelSizeVector;
    static void Describe(engine::RecordBuilder<ItemDesc>& r) {
        r.Name("Shop.ItemDesc")
            .Field("ID", &ItemDesc::ID)
            .Field("Type", &ItemDesc::Type)
            .Field("Kind", &ItemDesc::Kind)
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
            .Field("OccupiedSlots", &ItemDesc::OccupiedSlots)
            .Field("RelatedAbilitys", &ItemDesc::RelatedAbilitys)
            .Field("StatAttributes", &ItemDesc::StatAttributes)
            .Field("SkinMesh", &ItemDesc::SkinMesh)
            .Field("SkinMaterials", &ItemDesc::SkinMaterials)
            .Field("RelatedAccesories", &ItemDesc::RelatedAccesories)
            .Field("HideByDefault", &ItemDesc::HideByDefault)
            .Field("ModelPrefab", &ItemDesc::ModelPrefab)
            .Field("Weapon", &ItemDesc::Weapon)
            .Field("AmmoType", &ItemDesc::AmmoType)
            .Field("ammoPrefab", &ItemDesc::ammoPrefab)
            .Field("CharacterModelIndex", &ItemDesc::CharacterModelIndex)
            .Field("BonusType", &ItemDesc::BonusType)
            .Field("BonusValue", &ItemDesc::BonusValue)
            .Field("VehiclePrefab", &ItemDesc::VehiclePrefab)
            .Field("PackedItems", &ItemDesc::PackedItems)
            .Field("Period", &ItemDesc::Period)
            .Field("Income", &ItemDesc::Income)
            .Field("RelatedSkins", &ItemDesc::RelatedSkins)
            .Field("IsActive", &ItemDesc::IsActive)
            .Field("Button", &ItemDesc::Button)
            .Field("ExplosionInvulnerInFly", &ItemDesc::ExplosionInvulnerInFly)
            .Field("CollisionInvulnerInFly", &ItemDesc::CollisionInvulnerInFly)
            .Field("UseInFly", &ItemDesc::UseInFly)
            .Field("SuperLandingExplosion", &ItemDesc::SuperLandingExplosion)
            .Field("Duration", &ItemDesc::Duration)
            .Field("Cooldawn", &ItemDesc::Cooldawn)
            .Field("NewPlayerPrefab", &ItemDesc::NewPlayerPrefab)
            .Field("ModelSizeVector", &ItemDesc::ModelSizeVector);
    }
};

struct CatalogueDesc {
    std::vector<ItemDesc> Items;
    static void Describe(engine::RecordBuilder<CatalogueDesc>& r) { r.Name("Shop.CatalogueDesc").Field("Items", &CatalogueDesc::Items); }
};

// Compares the whole name, case included, so "weapon" does not match "Weapon". An empty result
// makes Parse skip the entry, which means a new item type has to be added to this table before the
// catalogue can use it.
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

// A skin's slots: "OccupiedSlots", or the one "SkinSlot"; none when a name is not a slot.
std::optional<std::vector<SkinSlot>> SlotsOf(const ItemDesc& d) {
    // The list wins when both are given. Otherwise there is exactly one name to look up, even if
    // it is empty, so a skin never passes with no slot at all.
    std::vector<std::string> names = d.OccupiedSlots.empty() ? std::vector<std::string>{d.SkinSlot} : d.OccupiedSlots;
    std::vector<SkinSlot> slots;
    for (const std::string& name : names) {
        // Loadout keys end in "ID", so the catalogue's "Hat" is looked up as "HatID".
        auto slot = Game::Shop::Loadout::SkinSlotFromKey(name + "ID");
        // One bad name refuses the whole skin instead of building it with only some of its slots.
        if (!slot) return std::nullopt;
        slots.push_back(*slot);
    }
    return slots;
}

// Fills the part that clothes and accessories have in common. It returns the concrete type rather
// than the base, so that Make can still set the fields of that class before storing it as a plain
// item.
template <class T>
std::shared_ptr<T> MakeSkin(const ItemDesc& d, const std::vector<SkinSlot>& slots) {
    auto skin = std::make_shared<T>();
    skin->OccupiedSlots = slots;
    skin->RelatedAbilitys = d.RelatedAbilitys;
    for (const StatDesc& s : d.StatAttributes) skin->StatAttributes.push_back({s.statType, s.value});
    return skin;
}

// Kind picks the class, and an empty or unknown kind gives a plain GameItemAbility without a log
// entry. Each branch holds a typed pointer just long enough to set its own fields; the base
// pointer then receives the fields shared by all abilities, so a new kind must assign it too.
std::shared_ptr<GameItemAbility> MakeAbility(const ItemDesc& d) {
    std::shared_ptr<GameItemAbility> a;
    if (d.Kind == "Fly") {
        auto fly = std::make_shared<GameItemFly>();
        fly->FlyButton = d.Button;
        fly->ExplosionInvulnerInFly = d.ExplosionInvulnerInFly;
        fly->CollisionInvulnerInFly = d.CollisionInvulnerInFly;
        a = fly;
    } else if (d.Kind == "Rope") {
        auto rope = std::make_shared<GameItemRope>();
        rope->ShotRopeButton = d.Button;
        rope->UseInFly = d.UseInFly;
        a = rope;
    } else if (d.Kind == "SuperKick") {
        auto kick = std::make_shared<GameItemSuperKick>();
        kick->KickButton = d.Button;
        a = kick;
    } else if (d.Kind == "SuperLanding") {
        auto landing = std::make_shared<GameItemSuperLanding>();
        landing->SuperLandingExplosion = d.SuperLandingExplosion;
        a = landing;
    } else if (d.Kind == "WallClimb") {
        a = std::make_shared<GameItemWallClimb>();
    } else {
        a = std::make_shared<GameItemAbility>();
    }
    a->RelatedSkins = d.RelatedSkins;
    a->IsActive = d.IsActive;
    return a;
}

// Works like MakeAbility: "PlayerChanger" gives the special class, any other kind the plain
// power-up, and the timing fields are set once for both.
std::shared_ptr<GameItemPowerUp> MakePowerUp(const ItemDesc& d) {
    std::shared_ptr<GameItemPowerUp> p;
    if (d.Kind == "PlayerChanger") {
        auto changer = std::make_shared<GameItemPlayerChanger>();
        changer->NewPlayerPrefab = d.NewPlayerPrefab;
        if (d.ModelSizeVector.size() == 3) changer->ModelSizeVector = {d.ModelSizeVector[0], d.ModelSizeVector[1], d.ModelSizeVector[2]};
        p = changer;
    } else {
        p = std::make_shared<GameItemPowerUp>();
    }
    p->Duration = d.Duration;
    p->Cooldawn = d.Cooldawn;
    return p;
}

std::optional<BonusTypes> BonusByName(const std::string& name) {
    static const std::pair<const char*, BonusTypes> names[] = {
        {"VIP", BonusTypes::VIP}, {"Money", BonusTypes::Money}, {"WeaponSlot", BonusTypes::WeaponSlot}, {"EXP", BonusTypes::EXP}};
    for (auto& [n, t] : names)
        if (name == n) return t;
    return std::nullopt;
}

// Builds the class that belongs to the type and fills the shared shop fields at the end, so no
// case has to repeat them. A null result means the entry was refused and already logged; the
// caller only has to leave it out.
std::shared_ptr<GameItem> Make(const ItemDesc& d, ItemsTypes type, const std::string& where) {
    std::shared_ptr<GameItem> item;
    // Logs the reason and yields a null pointer, so that a case can report and leave in a single
    // return statement.
    auto refuse = [&](const std::string& why) {
        engine::Log::Error(where + ": item " + std::to_string(d.ID) + " " + why + "; skipped");
        return nullptr;
    };
    switch (type) {
        case ItemsTypes::Clothes:
        case ItemsTypes::Accessory: {
            auto slots = SlotsOf(d);
            if (!slots) return refuse("has no skin slot '" + d.SkinSlot + "'");
            if (type == ItemsTypes::Clothes) {
                auto clothes = MakeSkin<GameItemClothes>(d, *slots);
                clothes->SkinMesh = d.SkinMesh;
                clothes->SkinMaterials = d.SkinMaterials;
                clothes->RelatedAccesories = d.RelatedAccesories;
                clothes->HideByDefault = d.HideByDefault;
                item = clothes;
            } else {
                auto accessory = MakeSkin<GameItemAccessory>(d, *slots);
                accessory->ModelPrefab = d.ModelPrefab;
                item = accessory;
            }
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
            a->ammoPrefab = d.ammoPrefab;
            item = a;
            break;
        }
        case ItemsTypes::CharacterModel: {
            auto c = std::make_shared<GameItemCharacterModel>();
            c->characterModelIndex = d.CharacterModelIndex;
            item = c;
            break;
        }
        // Both types become a GameItemBonus; the Type stored at the end still tells them apart.
        case ItemsTypes::Bonus:
        case ItemsTypes::Money: {
            auto b = std::make_shared<GameItemBonus>();
            // The empty name is settled before the lookup, so only a name that was given and is
            // not known leads to a refusal.
            auto kind = d.BonusType.empty() ? std::optional<BonusTypes>(BonusTypes::Money) : BonusByName(d.BonusType);
            if (!kind) return refuse("has an unknown bonus type '" + d.BonusType + "'");
            b->BonusType = *kind;
            b->BonusValue = d.BonusValue;
            item = b;
            break;
        }
        case ItemsTypes::Vehicle: {
            auto v = std::make_shared<GameItemVehicle>();
            v->VehiclePrefab = d.VehiclePrefab;
            item = v;
            break;
        }
        case ItemsTypes::Pack: {
            auto p = std::make_shared<GameItemPack>();
            p->PackedItems = d.PackedItems;
            item = p;
            break;
        }
        case ItemsTypes::Property: {
            auto p = std::make_shared<GameItemProperty>();
            p->Period = d.Period;
            p->Income = d.Income;
            item = p;
            break;
        }
        case ItemsTypes::Ability: item = MakeAbility(d); break;
        case ItemsTypes::PowerUp: item = MakePowerUp(d); break;
        // Every type TypeByName can return has its own case above, so this serves a type added to
        // that table but not to this switch.
        default: item = std::make_shared<GameItem>();
    }
    // The item is set on every path that gets here, since the refusals above have already
    // returned.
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

// The origin only labels the log messages; nothing is loaded from it. Items come out in file
// order, and repeated IDs are not looked for here but passed on as they are.
std::vector<std::shared_ptr<GameItem>> Parse(const std::string& text, const std::string& origin) {
    std::vector<std::shared_ptr<GameItem>> items;
    const std::string where = "Shop catalogue " + origin;
    CatalogueDesc desc;
    // Reading and converting both happen inside the try block, so a SerialError from either gives
    // the empty list. No item is built until the whole description has been converted.
    try {
        engine::SerialValue value = engine::ObjectJson::Read(text, engine::Serial<CatalogueDesc>::Desc());
        // A null value arrives without an exception, so it needs a check of its own.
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
        // IDs start at 1 because ShopManager uses 0 for "no item", for example as the pending
        // exchange item.
        if (!type || d.ID <= 0) {
            engine::Log::Error(where + ": entry with ID " + std::to_string(d.ID) + " and type '" + d.Type + "' skipped");
            continue;
        }
        // A price of 0 is allowed: it marks an item that the shop gives away on selection. A stack
        // below 1 would make a purchase add nothing, or even lower the amount held.
        if (d.PerStackAmount < 1 || d.price < 0) {
            engine::Log::Error(where + ": item " + std::to_string(d.ID) + " has a stack below 1 or a negative price; skipped");
            continue;
        }
        // Make has already logged a refusal, so a null item is passed over without a second
        // message.
        if (auto item = Make(d, *type, where)) items.push_back(std::move(item));
    }
    return items;
}

size_t LoadIntoRegistry(const std::string& path) {
    ItemsManager& registry = ItemsManager::Instance();
    // Checked before the resource is loaded, so a repeated call does no reading. It also returns
    // 0, which means that 0 alone does not tell a caller that loading failed.
    if (registry.Count() > 0) return 0;
    auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("Shop catalogue " + path + " not found; the shop has no items");
        return 0;
    }
    size_t added = 0;
    // The results of Add are summed, so the total reflects what the registry took and not how many
    // items Parse produced.
    for (auto& item : Parse(*text, path)) added += registry.Add(std::move(item));
    return added;
}

}  // namespace ItemCatalogue
