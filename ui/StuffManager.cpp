/*
 * Changes what the player wears and carries, keeping the stored loadout, the weapon controller,
 * the drawn rigs and the stat bonuses in step. EquipItem is the entry for an item of whatever
 * kind: it dispatches on the type and ends by applying bonuses and saving. The current loadout is
 * the shared state, mapping slot keys to item IDs with 0 for an empty slot; PutOn and TakeOff edit
 * its skin part, and Redraw then rebuilds the rigs from it. Init must load the loadout before
 * EquipAll replays it into the world.
 */
#include "ui/StuffManager.h"

#include <algorithm>

#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "framework/BaseProfile.h"
#include "framework/ItemsManager.h"
#include "framework/LevelManager.h"
#include "framework/PlayerInfoManager.h"
#include "framework/Preferences.h"
#include "ui/PlayerAbilityManager.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"

namespace {

using Loadout = Game::Shop::Loadout;

Loadout& Current() { return PlayerStoreProfile::CurrentLoadout; }
ItemsManager& Registry() { return ItemsManager::Instance(); }

template <class T>
T* As(GameItem* item, const char* what) {
    // A null item fails the cast too and logs the same warning, so callers that expect empty slots
    // test for null first or cast directly.
    T* typed = dynamic_cast<T*>(item);
    if (!typed) engine::Log::Warning(std::string("Trying to proceed unknown item as ") + what + ".");
    return typed;
}

void RefreshShop() {
    if (ShopManager* shop = ShopManager::Instance()) shop->UpdateInfo.Raise();
}

std::string SkinKey(SkinSlot slot) { return Loadout::KeyFromSkinSlot(slot).value_or(std::string()); }

int32_t SkinIdIn(const Loadout& loadout, const std::string& key) {
    // Looks up without operator[], which would add an entry; a missing key and a stored 0 both
    // read as empty.
    auto it = loadout.Skin.find(key);
    return it == loadout.Skin.end() ? 0 : it->second;
}

// The loadout's slot and the weapon controller, together.
void WeaponIntoSlot(GameItemWeapon& weapon, int slot) {
    // The loadout is written even when no weapon controller is registered; EquipAll can hand the
    // weapon over later.
    Current().Weapons[Loadout::KeyFromWeaponSlot(slot)] = weapon.ID;
    if (ILoadoutWeapons* weapons = Services::Current().loadoutWeapons.Get()) weapons->EquipWeapon(weapon, slot);
}

void WeaponOutOfSlot(int slot) {
    // Writes 0 and keeps the entry, the form in which the queries here recognise an empty slot.
    Current().Weapons[Loadout::KeyFromWeaponSlot(slot)] = 0;
    if (ILoadoutWeapons* weapons = Services::Current().loadoutWeapons.Get()) weapons->UnequipWeapon(slot);
}

StuffHelper* LiveRig() {
    StuffManager* manager = StuffManager::Instance();
    return manager ? manager->CurrentHelper.Get() : nullptr;
}

void ShowGarment(engine::SkinnedMeshRenderer& r, const GameItemClothes& clothes) {
    r.SetEnabled(true);
    // A garment without a mesh name or without materials leaves that part of the renderer as it
    // was.
    if (!clothes.SkinMesh.empty()) r.SetSharedMesh(engine::Mesh::Find(clothes.SkinMesh));
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (const std::string& name : clothes.SkinMaterials) materials.push_back(engine::Material::Create("Standard", name));
    if (!materials.empty()) r.SetSharedMaterials(std::move(materials));
}

// Draws a garment at its first slot and clears its other slots.
void DrawGarment(StuffHelper& rig, const GameItemClothes& clothes, bool hidden) {
    for (size_t i = 0; i < clothes.OccupiedSlots.size(); ++i) {
        engine::SkinnedMeshRenderer* r = rig.GetRenderer(clothes.OccupiedSlots[i]);
        if (!r) continue;
        // A garment that lists two slots is drawn whole by the renderer of the first, and the
        // second is switched off so that nothing else shows through. When hidden, both are
        // switched off.
        if (i == 0 && !hidden) ShowGarment(*r, clothes);
        else r->SetEnabled(false);
    }
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void StuffManager::Init() {
    // A first start has nothing saved yet: that is no fault, so it starts a record quietly; a
    // stored value that cannot be read still gets the loader's warning.
    if (!BaseProfile::HasKey(PlayerStoreProfile::loadoutSavingKey)) {
        PlayerStoreProfile::CurrentLoadout = Loadout();
        PlayerStoreProfile::SaveLoadout();
    } else {
        PlayerStoreProfile::LoadLoadout();
    }
    // Runs on both paths, after the loadout is in place, because it reads nothing else.
    EquipAll();
}

void StuffManager::FixedUpdate() { GameItemPowerUp::StepActive(engine::Time::FixedDeltaTime()); }

void StuffManager::OnDestroy() {
    // Power-ups are stepped from this object's FixedUpdate, so they are ended along with it.
    GameItemPowerUp::ClearActivePowerUps();
    UnregisterInstance();
}

void StuffManager::EquipAll() {
    // Without a live rig nothing is replayed, weapons and bonuses included; EquipAll has to be
    // called again once the rig is set.
    if (!LiveRig()) return;
    // Snapshots: equipping writes the same maps.
    const auto weapons = Current().Weapons;
    for (auto& [key, id] : weapons) {
        auto* weapon = Registry().GetItemAs<GameItemWeapon>(id);
        auto slot = Loadout::WeaponSlotFromKey(key);
        // Equip-only matters here: the loadout already lists each weapon, so a normal call would
        // find it worn in this very slot and take it off.
        if (weapon && slot) EquipWeapon(weapon, *slot, true);
    }
    const auto skins = Current().Skin;
    // Equip-only again, since a worn skin would otherwise be toggled off.
    for (auto& [key, id] : skins) EquipItem(Registry().GetItem(id), true);
    if (IStatBonuses* bonuses = Services::Current().statBonuses.Get()) bonuses->ApplyStatBonuses(CalculateBonusStats());
}

void StuffManager::FinishChange() {
    // The bonuses are added up afresh from the whole loadout, not adjusted by the last change, so
    // no caller has to say what changed.
    if (IStatBonuses* bonuses = Services::Current().statBonuses.Get()) bonuses->ApplyStatBonuses(CalculateBonusStats());
    PlayerStoreProfile::SaveLoadout();
}

// --- dispatch --------------------------------------------------------------------------------

void StuffManager::EquipItem(GameItem* item, bool equipOnly) {
    // A null item changes no slot but still applies the bonuses and saves.
    if (!item) {
        FinishChange();
        return;
    }
    switch (item->Type) {
        case ItemsTypes::Weapon: {
            auto* weapon = As<GameItemWeapon>(item, "weapon");
            if (!weapon) break;
            std::string key;
            // Asked once, before anything moves, because the button click below needs the state as
            // it was on entry. The key receives the slot that holds the weapon. With the shop
            // closed, a new weapon goes into the free slot the controller names; with it open, the
            // dialog chooses the slot even if one is free.
            const bool wasEquipped = AlredyEquiped(weapon, key);
            if (wasEquipped) {
                if (!equipOnly) UnequipWeapon(key);
            } else if (CanEquipInstantly(weapon, false) && !ShopManager::shopOpen) {
                const ILoadoutWeapons* weapons = Services::Current().loadoutWeapons.Get();
                int slot = weapons ? weapons->EmptySlotForWeapon(*weapon) : -1;
                if (slot != -1 && !AlredyEquiped(weapon)) WeaponIntoSlot(*weapon, slot);
            } else if (IItemDialog* dialog = Services::Current().itemDialog.Get(); ShopManager::shopOpen && dialog) {
                dialog->OpenDialogPanel(*weapon);
            }
            // Taking a weapon off does not click the button; the earlier answer tells the two
            // cases apart after the loadout has changed.
            if (!wasEquipped)
                if (ShopManager* shop = ShopManager::Instance())
                    if (engine::Button* button = shop->DWSH.Get()) button->Click();
            break;
        }
        case ItemsTypes::PatronContainer:
            // Ammunition takes no loadout slot; the controller is only told which kind to update.
            if (auto* ammo = As<GameItemAmmo>(item, "ammo"))
                if (ILoadoutWeapons* weapons = Services::Current().loadoutWeapons.Get()) weapons->UpdateAmmo(ammo->AmmoType);
            break;
        case ItemsTypes::Clothes:
        case ItemsTypes::Accessory:
            if (auto* skin = As<GameItemSkin>(item, "skin")) {
                // Choosing a worn skin takes it off, unless the call is equip-only, which puts it
                // on again instead.
                if (AlredyEquiped(skin) && !equipOnly) UnequipSkin(skin, true, false);
                else EquipSkin(skin, false);
            }
            break;
        case ItemsTypes::Ability:
            // Equip-only plays no part here: an added ability is removed together with its related
            // skins, and another one waits for the dialog to name its slot.
            if (auto* ability = As<GameItemAbility>(item, "ability")) {
                if (PlayerAbilityManager::IsAbilityAdded(ability)) UnequipAbility(ability, true);
                else if (IItemDialog* dialog = Services::Current().itemDialog.Get()) dialog->OpenDialogPanel(*ability);
            }
            break;
        case ItemsTypes::Pack:
            if (auto* pack = As<GameItemPack>(item, "ItemPack")) {
                ShopManager* shop = ShopManager::Instance();
                // Packed items are handed out through the shop, so without a shop instance the
                // pack gives nothing; IDs the registry does not know are skipped.
                for (int32_t id : pack->PackedItems)
                    if (GameItem* packed = Registry().GetItem(id); packed && shop) shop->Give(packed, false);
            }
            break;
        case ItemsTypes::Bonus:
        case ItemsTypes::Money:
            if (auto* bonus = As<GameItemBonus>(item, "bonus"); bonus && PlayerInfoManager::IsInitialized()) {
                switch (bonus->BonusType) {
                    case BonusTypes::VIP:
                        // The level can rise but not fall: a bonus of 2 for a player at level 3
                        // leaves him at 3.
                        if (bonus->BonusValue > PlayerInfoManager::VipLevel()) PlayerInfoManager::SetVipLevel(bonus->BonusValue);
                        break;
                    case BonusTypes::Money: {
                        // Added in 64 bits, because two large 32-bit amounts could overflow before
                        // the clamp saw them. A player already at MoneyMaxValue who gets 500 stays
                        // at MoneyMaxValue, and a negative sum ends at 0.
                        int64_t sum = static_cast<int64_t>(PlayerInfoManager::Money()) + bonus->BonusValue;
                        PlayerInfoManager::SetMoney(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, PlayerInfoManager::MoneyMaxValue)));
                        break;
                    }
                    case BonusTypes::EXP:
                        if (LevelManager* levels = LevelManager::Instance()) levels->AddExperience(bonus->BonusValue, false);
                        break;
                    case BonusTypes::WeaponSlot: break;
                }
            }
            break;
        case ItemsTypes::PowerUp:
            // Never equip-only: the power-up toggles.
            if (auto* powerUp = As<GameItemPowerUp>(item, "PowerUp")) {
                if (powerUp->isActive) powerUp->Deactivate();
                else powerUp->Activate();
            }
            break;
        case ItemsTypes::Vehicle:
            // Not a toggle: choosing the main vehicle again just sets it again.
            if (auto* vehicle = As<GameItemVehicle>(item, "vehicle"))
                if (IMainVehicle* garage = Services::Current().mainVehicle.Get()) garage->SetMainVehicle(*vehicle);
            break;
        case ItemsTypes::CharacterModel:
            if (auto* model = As<GameItemCharacterModel>(item, "character model")) {
                if (AlredyEquiped(model)) model->Deactivate();
                else model->Activate();
            }
            break;
        case ItemsTypes::Property: break;  // owned, never put on: the property panel pays its income
        default: engine::Log::Error("Unknown item type"); break;
    }
    // Reached by each case above, including those that only opened a dialog or failed their cast.
    FinishChange();
}

// Takes skins alone; an item of another kind is logged and left as it is.
void StuffManager::OnlyEquipItem(GameItem* item, bool) {
    if (auto* skin = As<GameItemSkin>(item, "skin")) OnlyEquipSkin(skin, false);
}

// --- weapons ---------------------------------------------------------------------------------

int32_t StuffManager::EquipWeapon(GameItem* item, int slotIndex, bool equipOnly) {
    // The result is the ID the target slot held before the call, and 0 when the slot was empty or
    // the call was refused.
    if (!item) return 0;
    auto* weapon = As<GameItemWeapon>(item, "weapon");
    if (!weapon) return 0;
    if (slotIndex < 0) {
        engine::Log::Error("StuffManager: weapon slot " + std::to_string(slotIndex) + " does not exist; " + item->ShopVariables.Name + " stays where it is");
        return 0;
    }
    const std::string target = Loadout::KeyFromWeaponSlot(slotIndex);
    auto held = Current().Weapons.find(target);
    // Read before any slot is written, since the code below may clear or overwrite this same slot.
    const int32_t previous = held == Current().Weapons.end() ? 0 : held->second;
    std::string key;
    // A weapon sits in one slot at a time, so a move empties its old slot first. With weapon 7 in
    // slot 0 and weapon 9 in slot 1, equipping 7 into slot 1 leaves slot 0 empty, puts 7 in slot 1
    // and returns 9. Equipping 7 into slot 0 instead would take it off and return 7.
    if (!equipOnly && AlredyEquiped(weapon, key)) {
        if (auto from = Loadout::WeaponSlotFromKey(key)) {
            WeaponOutOfSlot(*from);
            // The same slot again takes the weapon off.
            if (*from == slotIndex) {
                PlayerStoreProfile::SaveLoadout();
                RefreshShop();
                return previous;
            }
        }
    }
    WeaponIntoSlot(*weapon, slotIndex);
    // A replay of the stored loadout changes nothing worth saving, so equip-only calls skip both
    // steps.
    if (!equipOnly) {
        PlayerStoreProfile::SaveLoadout();
        RefreshShop();
    }
    return previous;
}

void StuffManager::UnequipWeapon(const std::string& slotKey) {
    auto slot = Loadout::WeaponSlotFromKey(slotKey);
    // The key must parse to a weapon slot; a skin key or an empty one is logged and nothing is
    // cleared.
    if (!slot) {
        engine::Log::Error("StuffManager: '" + slotKey + "' is not a weapon slot");
        return;
    }
    WeaponOutOfSlot(*slot);
    RefreshShop();
    PlayerStoreProfile::SaveLoadout();
}

bool StuffManager::WeaponSlotIsEmpty(int slotIndex) {
    auto it = Current().Weapons.find(Loadout::KeyFromWeaponSlot(slotIndex));
    return it == Current().Weapons.end() || it->second == 0;
}

// --- abilities -------------------------------------------------------------------------------

void StuffManager::EquipAbility(GameItemAbility* ability, int slotIndex) {
    // The related skins go on only once the ability has its slot; a refused ability leaves the
    // outfit alone.
    if (!ability || !PlayerAbilityManager::AddAbility(ability, slotIndex)) return;
    for (int32_t id : ability->RelatedSkins) EquipSkin(Registry().GetItem(id), false);
}

void StuffManager::UnequipAbility(GameItemAbility* ability, bool withSkin) {
    if (!ability) return;
    PlayerAbilityManager::RemoveAbility(ability);
    // TakeOff passes false because it is already removing the skin; going on from here would lead
    // back from the ability to its skins.
    if (!withSkin) return;
    for (int32_t id : ability->RelatedSkins) {
        auto* skin = Registry().GetItemAs<GameItemSkin>(id);
        // Asked separately for each skin, so one that the ability manager wants kept stays on
        // after the ability has gone.
        if (skin && PlayerAbilityManager::SkinCanBeRemoved(skin, ability)) UnequipSkin(skin, false, false);
    }
}

// --- skins -----------------------------------------------------------------------------------

void StuffManager::PutOn(GameItem* item, bool withoutUpdate, Save save) {
    auto* skin = As<GameItemSkin>(item, "skin");
    if (!skin) return;
    // A try-on of an item not owned leaves the stored loadout as it was, displaced items included.
    const bool saving = save == Save::Always || ShopManager::BoughtAlredy(skin);
    for (SkinSlot slot : skin->OccupiedSlots) {
        // A displaced item comes off entirely, not just where the two overlap. If a worn suit
        // holds slots A and B and the new item needs only B, A is emptied too. The item itself is
        // passed over, so putting it on twice does not strip it.
        GameItemSkin* worn = Registry().GetItemAs<GameItemSkin>(IDInSkinSlot(slot));
        if (worn && worn != skin) TakeOff(worn, true, true, saving);
    }
    // Written only after the displaced items are off: they are found through these entries, and an
    // early write would leave them listed in their other slots.
    for (SkinSlot slot : skin->OccupiedSlots) Current().Skin[SkinKey(slot)] = skin->ID;
    // Related accessories go on by the same rules, displacing what is in their slots, but without
    // a redraw of their own; the outermost call draws once at the end.
    if (auto* clothes = dynamic_cast<GameItemClothes*>(skin))
        for (int32_t id : clothes->RelatedAccesories) PutOn(Registry().GetItem(id), true, saving ? Save::Always : Save::WhenBought);
    if (!withoutUpdate) Redraw();
    if (saving) PlayerStoreProfile::SaveLoadout();
}

void StuffManager::TakeOff(GameItem* item, bool withAbility, bool withoutUpdate, bool save) {
    // An item that is null or not a skin is passed over quietly, without the warning PutOn gives.
    auto* skin = dynamic_cast<GameItemSkin*>(item);
    if (!skin) return;
    // Only the slots it holds: taking off something not worn leaves the worn item alone.
    for (SkinSlot slot : skin->OccupiedSlots) {
        auto it = Current().Skin.find(SkinKey(slot));
        if (it != Current().Skin.end() && it->second == skin->ID) it->second = 0;
    }
    // The accessories that came with a garment leave with it, under the same check that they are
    // the ones worn.
    if (auto* clothes = dynamic_cast<GameItemClothes*>(skin))
        for (int32_t id : clothes->RelatedAccesories) TakeOff(Registry().GetItem(id), true, true, save);
    if (!withoutUpdate) Redraw();
    // The slots are already empty at this point, and the ability is told to leave its skins alone,
    // so the two removals do not chase each other.
    if (withAbility)
        for (int32_t id : skin->RelatedAbilitys) UnequipAbility(Registry().GetItemAs<GameItemAbility>(id), false);
    // Saved last, so the record includes the accessories cleared above.
    if (save) PlayerStoreProfile::SaveLoadout();
}

void StuffManager::Redraw() {
    StuffManager* manager = Instance();
    if (!manager) return;
    for (StuffHelper* rig : {manager->CurrentHelper.Get(), manager->CurrentHelperRagdoll.Get()}) {
        // A missing rig has to be skipped, because both update methods take null to mean the live
        // rig and would draw that one a second time.
        if (!rig) continue;
        UpdateAllAccesories(rig);
        UpdateClothes(rig);
    }
}

void StuffManager::UpdateAllAccesories(StuffHelper* rig, const Loadout* loadout) {
    // Null arguments stand for the live rig and the current loadout; a caller can pass its own
    // pair to dress another figure or show another outfit.
    if (!rig) rig = LiveRig();
    if (!loadout) loadout = &Current();
    if (!rig) return;
    static const char* const keys[] = {"HatID",        "MaskID",        "GlassID",    "LeftBraceletID", "RightBraceletID", "LeftHuckleID",
                                       "RightHuckleID", "LeftPalmID",   "RightPalmID", "LeftToeID",      "RightToeID"};
    for (const char* key : keys) {
        auto slot = Loadout::SkinSlotFromKey(key);
        engine::Transform* placeholder = slot ? rig->GetPlaceholder(*slot) : nullptr;
        if (!placeholder) continue;
        // Collected before destroying, since removing a child shifts the indices of those after
        // it. This happens before the item is looked up, so a slot that has become empty ends up
        // bare.
        std::vector<engine::GameObject*> children;
        for (int i = 0; i < placeholder->ChildCount(); ++i) children.push_back(&placeholder->GetChild(i)->gameObject());
        for (engine::GameObject* child : children) engine::DestroyImmediate(child);
        auto* accessory = Registry().GetItemAs<GameItemAccessory>(SkinIdIn(*loadout, key));
        // Drawn once, at its first slot.
        if (!accessory || accessory->FirstSlot() != *slot) continue;
        // An empty prefab name and an unknown template both end in the error below, and the
        // remaining slots are still drawn.
        engine::GameObject* model = accessory->ModelPrefab.empty() ? nullptr : engine::Templates::Get(accessory->ModelPrefab);
        if (!model) {
            engine::Log::Error("Accesorry model doesn't exist.");
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(*model, placeholder);
        // Clears whatever offset, turn or scale the template carried, so the placeholder alone
        // decides where the model sits.
        copy->transform().SetLocalPosition(engine::Vector3());
        copy->transform().SetLocalRotation(engine::Quaternion::Identity());
        copy->transform().SetLocalScale(engine::Vector3(1, 1, 1));
    }
}

void StuffManager::UpdateClothes(StuffHelper* rig, const Loadout* loadout) {
    // Works in three passes whose order matters: all renderers off, then worn garments, then
    // defaults where nothing is worn.
    if (!rig) rig = LiveRig();
    if (!loadout) loadout = &Current();
    if (!rig) return;
    // From bare slots: a garment taken off with no default under it must not stay drawn.
    for (auto& [key, slot] : Loadout::SkinKeys())
        if (engine::SkinnedMeshRenderer* r = rig->GetRenderer(slot)) r->SetEnabled(false);
    for (auto& [key, id] : loadout->Skin) {
        if (id == 0) continue;
        // The map also holds accessories, which the cast leaves out. A garment in several slots is
        // met once for each and drawn the same way each time.
        if (auto* clothes = Registry().GetItemAs<GameItemClothes>(id)) DrawGarment(*rig, *clothes, false);
    }
    for (int32_t id : rig->DefaultClotheses) {
        auto* clothes = Registry().GetItemAs<GameItemClothes>(id);
        if (!clothes) continue;
        // One occupied slot is enough to drop the whole default garment: a default covering slots
        // A and B is not drawn when something is worn on B alone.
        bool covered = std::any_of(clothes->OccupiedSlots.begin(), clothes->OccupiedSlots.end(),
                                   [&](SkinSlot slot) { return SkinIdIn(*loadout, SkinKey(slot)) != 0; });
        // A default marked HideByDefault has its slots switched off here instead of being drawn.
        if (!covered) DrawGarment(*rig, *clothes, clothes->HideByDefault);
    }
}

// --- queries ---------------------------------------------------------------------------------

bool StuffManager::AlredyEquiped(const GameItem* item) {
    std::string key;
    return AlredyEquiped(item, key);
}

bool StuffManager::AlredyEquiped(const GameItem* item, std::string& key) {
    // The key is filled only for an item found in the loadout maps. An active power-up, the main
    // vehicle, an added ability or the chosen model gives true with an empty key, so callers must
    // not take an empty key for "not equipped".
    key.clear();
    if (!item) return false;
    if (auto* p = dynamic_cast<const GameItemPowerUp*>(item)) return p->isActive;
    if (auto* v = dynamic_cast<const GameItemVehicle*>(item)) {
        const IMainVehicle* garage = Services::Current().mainVehicle.Get();
        return garage && garage->IsMainVehicle(*v);
    }
    if (auto* a = dynamic_cast<const GameItemAbility*>(item)) return PlayerAbilityManager::IsAbilityAdded(a);
    if (auto* m = dynamic_cast<const GameItemCharacterModel*>(item))
        return m->characterModelIndex == Preferences::Instance().CharacterModelIndex();
    // These kinds keep their state in the loadout itself. The search stops at the first match, so
    // a skin in several slots reports just one of its keys.
    for (const auto* map : {&Current().Weapons, &Current().Skin})
        for (auto& [k, id] : *map)
            if (id == item->ID) {
                key = k;
                return true;
            }
    return false;
}

bool StuffManager::CanEquipInstantly(const GameItem* item, bool onBuy) {
    if (!item) return false;
    if (item->Type == ItemsTypes::Clothes || item->Type == ItemsTypes::Accessory || item->Type == ItemsTypes::Vehicle) return true;
    // At purchase any item passes; afterwards a weapon needs a free slot, and kinds not named
    // above are refused.
    if (onBuy) return true;
    auto* weapon = dynamic_cast<const GameItemWeapon*>(item);
    const ILoadoutWeapons* weapons = Services::Current().loadoutWeapons.Get();
    return weapon && weapons && weapons->EmptySlotForWeapon(*weapon) != -1;
}

GameItem* StuffManager::ItemInSkinSlot(SkinSlot slot) { return Registry().GetItem(IDInSkinSlot(slot)); }

// Gives 0 for an empty slot.
int32_t StuffManager::IDInSkinSlot(SkinSlot slot) { return SkinIdIn(Current(), SkinKey(slot)); }

std::vector<GameItemSkin*> StuffManager::GetSkinConflicts(const GameItem* item) {
    auto* skin = dynamic_cast<const GameItemSkin*>(item);
    if (!skin) {
        engine::Log::Warning("Trying to proceed unknown item as skin or accessory.");
        return {};
    }
    std::vector<GameItemSkin*> conflicts;
    for (SkinSlot slot : skin->OccupiedSlots) {
        auto* worn = Registry().GetItemAs<GameItemSkin>(IDInSkinSlot(slot));
        // A worn item with the same first slot is a plain replacement and not reported. A hat that
        // starts at slot A does not conflict with another starting at A, but does with a mask that
        // starts at B and also covers A. A worn item is listed once for each slot it shares.
        if (worn && worn->FirstSlot() != skin->FirstSlot()) conflicts.push_back(worn);
    }
    return conflicts;
}

std::map<int32_t, float> StuffManager::CalculateBonusStats() {
    std::map<int32_t, float> bonus;
    // Reads the current loadout, so a skin being tried on counts while it is worn. Values of the
    // same stat add up: 0.1 from one skin and 0.2 from another give 0.3, and a stat that no skin
    // touches has no entry.
    for (int32_t id : Current().GetEquipedSkinIDs())
        if (auto* skin = Registry().GetItemAs<GameItemSkin>(id))
            for (auto& attribute : skin->StatAttributes) bonus[attribute.statType] += attribute.value;
    return bonus;
}
