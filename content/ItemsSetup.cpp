/*
 * Connects the item system to the running game. Small adapters implement the item services'
 * interfaces and look up the manager, controller or player on each call, so they can be joined
 * before any of these exist. JoinItemServices puts them in the services table; BuildStuff later
 * gives the outfit its rig and replays the abilities on the body. The link between the two is the
 * map of switched features, which outlives any one body. BuildPowerUpStatus stands apart and
 * builds the HUD panel of running power-ups.
 */
#include "content/ItemsSetup.h"

#include <map>
#include <memory>

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/StatsManager.h"
#include "content/AbilityButtons.h"
#include "content/HudStyle.h"
#include "common/Services.h"
#include "content/PlayerTemplate.h"
#include "content/Templates.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "content/ServicesJoin.h"
#include "framework/GameItems.h"
#include "ui/ShopManager.h"
#include "ui/PlayerAbilityManager.h"
#include "ui/PowerUpTimeStatus.h"
#include "ui/StuffManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/GarageManager.h"
#include "weapons/AmmoManager.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponController.h"

namespace content {
using engine::GameObject;
using Feature = ItemServices::Feature;

namespace {

// Null while there is no manager. CurrentPlayer is null then too, and also while the manager holds
// no player, so callers have to test the result.
PlayerManager* Players() { return PlayerManager::Instance(); }
::Player* CurrentPlayer() {
    PlayerManager* players = Players();
    return players ? players->Player.Get() : nullptr;
}

// The features the abilities switched on, kept so a body that spawns or is swapped in later gets
// them too (the ability manager enables them again after the spawn).
std::map<Feature, bool>& Features() {
    // Created on first use and kept until the program ends. A feature that was switched off stays
    // in the map as false, so a replay also clears it on the body instead of skipping it.
    static std::map<Feature, bool> features;
    return features;
}

// Sets a feature on one body without recording it; SetFeature does the recording. The setup helper
// and the controller may each be missing, so they are tested separately. SuperFly and Rope are
// flags on both and must be written to both, or the two would disagree.
void ApplyFeature(::Player& player, Feature feature, bool on) {
    AnimationController* controller = player.Controller();
    auto* setup = player.GetComponent<PlayerSetuperHelper>();
    switch (feature) {
        case Feature::SuperFly:
            if (setup) setup->SuperFly = on;
            if (controller) controller->UseSuperFly = on;
            break;
        case Feature::SuperKick:
            if (setup) setup->SuperKick = on;
            break;
        case Feature::Rope:
            if (setup) setup->Rope = on;
            if (controller) controller->useRope = on;
            break;
        case Feature::CollisionImmunityInFly:
            if (controller) controller->SetCollisionInvulStatus(on);
            break;
        case Feature::ExplosionImmunityInFly:
            if (controller) controller->SetExplosionInvulStatus(on);
            break;
        case Feature::RopeInFly:
            if (controller) controller->UseRopeWhileFlying = on;
            break;
        case Feature::SuperheroLanding:
            if (controller) controller->useSuperheroLandings = on;
            break;
        case Feature::WallClimb:
            if (controller) controller->EnableClimbWalls = on;
            break;
        // This flag sits on the player itself, so it needs neither the helper nor the controller.
        case Feature::LandingExplosion: player.UseSuperLandingExplosion = on; break;
    }
}

Weapon* WeaponTemplate(const std::string& name) {
    // An empty name means no weapon and is not looked up. The result is the component on the
    // shared template, not a weapon in someone's hand, so it is for reading.
    GameObject* prefab = name.empty() ? nullptr : engine::Templates::Get(name);
    return prefab ? prefab->GetComponent<Weapon>() : nullptr;
}

WeaponItem ItemWeapon(const GameItemWeapon& item) {
    // Pairs the item's ID with the weapon's template; the template is looked up by name on each
    // call.
    return WeaponItem{item.ID, engine::Ref<GameObject>(engine::Templates::Get(item.WeaponName))};
}

// Reads figures for items straight from the templates, so they are known without spawning a weapon
// or a vehicle. A missing template, or one without the expected component, gives no value instead
// of zeros.
class ItemTemplates final : public IItemTemplates {
public:
    std::optional<ItemServices::WeaponFigures> Weapon(const std::string& name) const override {
        ::Weapon* weapon = WeaponTemplate(name);
        if (!weapon) return std::nullopt;
        return ItemServices::WeaponFigures{weapon->Damage, weapon->AttackDelay};
    }
    std::optional<ItemServices::VehicleFigures> Vehicle(const std::string& name) const override {
        GameObject* prefab = name.empty() ? nullptr : engine::Templates::Get(name);
        // The vehicle component may sit on a child of the template, so the search goes down the
        // hierarchy.
        auto* vehicle = prefab ? prefab->GetComponentInChildren<DrivableVehicle>(true) : nullptr;
        if (!vehicle) return std::nullopt;
        return ItemServices::VehicleFigures{vehicle->MaxSpeed, vehicle->Acceleration};
    }
    void CreateAmmoContainer(GameItem& item) override {
        // Any other kind of item fails the cast and is left alone, as is every item while there is
        // no ammo manager.
        auto* ammo = dynamic_cast<GameItemAmmo*>(&item);
        if (AmmoManager* manager = AmmoManager::Instance(); manager && ammo)
            manager->CreateContainer(AmmoItem{ammo->ID, static_cast<AmmoTypes>(ammo->AmmoType), ammo->ShopVariables.PerStackAmount});
    }
};

// The item kinds read the shop's owned-item tables.
class OwnedItems final : public IOwnedItems {
public:
    int32_t BoughtValue(int32_t id, bool inGems) const override { return ShopManager::GetBIValue(id, inGems); }
    bool BoughtAlready(const GameItem& item) const override { return ShopManager::BoughtAlredy(&item); }
};

// Before the player is armed there is no controller: the loadout alone changes and the arming
// reads it.
class LoadoutWeapons final : public ILoadoutWeapons {
public:
    void EquipWeapon(GameItemWeapon& item, int slot) override {
        if (WeaponController* wc = WeaponController::PlayerController()) wc->EquipWeapon(ItemWeapon(item), slot, false);
    }
    void UnequipWeapon(int slot) override {
        if (WeaponController* wc = WeaponController::PlayerController()) wc->UnEquipWeapon(slot);
    }
    int EmptySlotForWeapon(const GameItemWeapon& item) const override {
        WeaponController* wc = WeaponController::PlayerController();
        Weapon* weapon = WeaponTemplate(item.WeaponName);
        // Without a controller or a weapon template there is no slot type to look for; -1 is the
        // same answer as for a full loadout.
        if (!wc || !weapon) return -1;
        const WeaponSlotTypes type = wc->GetTargetSlot(*weapon);
        // An empty slot of the right type wins. Only if there is none does the loop below take the
        // first available slot of that type with a temporary weapon. With slots 1 and 3 of the
        // type, 1 holding an owned weapon and 3 a lent one, the answer is 3; with owned weapons in
        // both it is -1.
        if (int empty = wc->WeaponSet.GetEmptySlotOfTypeInt(type); empty != -1) return empty;
        // A lent weapon (never saved) gives its slot up to one of the player's own.
        for (int i = 0; i < static_cast<int>(wc->WeaponSet.Slots.size()); ++i) {
            const WeaponSlot& slot = wc->WeaponSet.Slots[i];
            if (slot.WeaponSlotType == type && slot.Available() && wc->SlotIsTemporary(i)) return i;
        }
        return -1;
    }
    void UpdateAmmo(int32_t ammoType) override {
        if (AmmoManager* ammo = AmmoManager::Instance()) ammo->UpdateAmmo(static_cast<AmmoTypes>(ammoType));
    }
    void ChooseSlot(int slot) override {
        if (WeaponController* wc = WeaponController::PlayerController()) wc->ChooseSlot(slot);
    }
};

class MainVehicle final : public IMainVehicle {
public:
    void SetMainVehicle(GameItemVehicle& vehicle) override {
        // With a garage in the scene the whole item goes to it; otherwise only the ID is handed
        // on, through the static setter, so the choice can be made where no garage stands.
        if (GarageManager* garage = GarageManager::Instance()) garage->SetVehicle(vehicle);
        else GarageManager::SetMainVehicle(vehicle.ID);
    }
    bool IsMainVehicle(const GameItemVehicle& vehicle) const override { return GarageManager::MainVehicle() == vehicle.ID; }
    bool HoldsMainVehicle() const override {
        GarageManager* garage = GarageManager::Instance();
        // No garage counts as holding the vehicle, so a caller gets false only from a garage that
        // is there and says so.
        return !garage || garage->HoldsVehicle();
    }
};

// The worn items' bonuses go on top of the upgrades; the body reads its stats again.
class StatBonuses final : public IStatBonuses {
public:
    void ApplyStatBonuses(const std::map<int32_t, float>& bonuses) override {
        // The new map replaces the old one, so it must hold the bonuses of all worn items, not
        // just the latest. It is stored before the player is asked to update, and stored even when
        // there is no player.
        StatsManager::ItemBonuses = bonuses;
        if (::Player* player = CurrentPlayer()) player->UpdateStats(false);
    }
};

class AbilitySwitches final : public IAbilitySwitches {
public:
    void SetFeature(Feature feature, bool on) override {
        // Recorded before the player is looked up: a switch made while there is no body is kept in
        // the map, and BuildStuff applies it later.
        Features()[feature] = on;
        if (::Player* player = CurrentPlayer()) ApplyFeature(*player, feature, on);
    }
    void ResetPlayer(ItemServices::Reset what) override {
        ::Player* player = CurrentPlayer();
        // Unlike a feature switch, a reset is not remembered: without a player it is dropped, as
        // there is no state to reset.
        if (!player) return;
        switch (what) {
            case ItemServices::Reset::AnimationController:
                if (AnimationController* controller = player->Controller()) controller->Reset();
                break;
            case ItemServices::Reset::MoveState: player->ResetMoveState(); break;
            case ItemServices::Reset::FallImpact: player->UpdateOnFallImpact(); break;
        }
    }
    // A hidden control is not found by name among the active objects: the ability buttons are
    // looked up under their holder first.
    void ShowControl(const std::string& control, bool shown) override {
        GameObject* o = AbilityButton(control);
        if (!o) o = GameObject::Find(control);
        if (o) o->SetActive(shown);
        else engine::Log::Error("No HUD control '" + control + "' to " + (shown ? "show" : "hide"));
    }
};

class BodySwap final : public IBodySwap {
public:
    // The pose is a snapshot of this moment, with the body's axes, whether it is dead and the
    // ground mask; it has to be asked for again after the player moves or is swapped. No value
    // means no current player.
    std::optional<ItemServices::PlayerPose> Player() const override {
        ::Player* player = CurrentPlayer();
        if (!player) return std::nullopt;
        const engine::Transform& t = player->transform();
        return ItemServices::PlayerPose{t.Position(), t.Right(), t.Up(), t.Forward(), player->IsDead(), PlayerGroundMask()};
    }
    void SwitchPlayerBody(const std::string& bodyTemplate) override {
        PlayerManager* players = Players();
        GameObject* prefab = engine::Templates::Get(bodyTemplate);
        // Both are needed before anything is touched, so a wrong template name leaves the current
        // body in place.
        if (!players || !prefab) {
            engine::Log::Error("Body swap: no player manager or no template '" + bodyTemplate + "'");
            return;
        }
        players->SwitchPlayer(prefab);
    }
    void RestorePlayerBody() override {
        if (PlayerManager* players = Players()) players->ResetPlayer();
    }
};

}  // namespace

// Fills one entry of the table per interface. The adapters have no fields of their own, so this
// needs no player, garage or HUD to exist yet.
void JoinItemServices(Services& table) {
    JoinOnce<ILoadoutWeapons, LoadoutWeapons>(table.loadoutWeapons);
    JoinOnce<IMainVehicle, MainVehicle>(table.mainVehicle);
    JoinOnce<IStatBonuses, StatBonuses>(table.statBonuses);
    JoinOnce<IItemTemplates, ItemTemplates>(table.itemTemplates);
    JoinOnce<IOwnedItems, OwnedItems>(table.ownedItems);
    JoinOnce<IAbilitySwitches, AbilitySwitches>(table.abilities);
    JoinOnce<IBodySwap, BodySwap>(table.bodySwap);
}

void BuildStuff(GameObject& managers) {
    // The manager is created and given its rig first, because EquipAll is static and takes no body
    // to dress. The order below is rig, outfit, abilities.
    auto* stuff = GameObject::Create("StuffManager", &managers.transform())->AddComponent<StuffManager>();
    ::Player* player = CurrentPlayer();
    // With no current player the body is looked up by the player template's name, so the outfit
    // rig can still be found.
    GameObject* body = player ? &player->gameObject() : GameObject::Find(kPlayerTemplate);
    if (StuffHelper* rig = body ? body->GetComponent<StuffHelper>() : nullptr) stuff->CurrentHelper = engine::Ref<StuffHelper>(rig);
    else engine::Log::Error("StuffManager: the player has no outfit rig; the outfit is not drawn");
    StuffManager::EquipAll();
    // The shop enabled the abilities before there was a body to switch.
    PlayerAbilityManager::EnableEbilities();
    // Replays every recorded switch, on or off, including those SetFeature could only store
    // because there was no player at the time. Without a player the map is left as it is for
    // later.
    if (player)
        for (auto& [feature, on] : Features()) ApplyFeature(*player, feature, on);
}

// Builds the panel and the template of one row. The panel's top right corner is its fixed point,
// 20 in from the right and 130 below the top, so it covers 130 to 530 units down the canvas.
void BuildPowerUpStatus(GameObject& hud) {
    GameObject* panelObject = engine::CreateUIObject("PowerUpStatus", &hud.transform());
    auto* rect = panelObject->GetComponent<engine::RectTransform>();
    rect->SetAnchors({1, 1}, {1, 1});
    rect->SetPivot({1, 1});
    rect->SetSizeDelta({120, 400});
    rect->SetAnchoredPosition({-20, -130});
    auto* background = panelObject->AddComponent<engine::Image>();
    background->SetColor({0, 0, 0, 0.35f});
    background->SetEnabled(false);  // shown while a power-up runs

    // The row template lives in the asset space: the pool copies it.
    auto assetUi = [](const char* name, GameObject* parent, engine::Vector2 position, engine::Vector2 size) {
        GameObject* o = GameObject::CreateAsset(name);
        auto* r = o->AddComponent<engine::RectTransform>();
        if (parent) o->transform().SetParent(&parent->transform(), false);
        // Hung from the middle of the parent's top edge, so a negative y counts downwards from the
        // top of the row.
        r->SetAnchors({0.5f, 1}, {0.5f, 1});
        r->SetPivot({0.5f, 1});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(position);
        return o;
    };
    // The row has no parent; it is only the pattern the panel refers to, and its three pictures
    // and texts are its children.
    GameObject* row = assetUi("PowerUpStatusRow", nullptr, {0, 0}, {100, 100});
    auto* item = row->AddComponent<PowerUpTimeStatusItem>();
    GameObject* icon = assetUi("Icon", row, {0, -5}, {80, 80});
    item->ShowedImage.Reset(icon->AddComponent<engine::Image>());
    // Same place and size as the icon, so the half-transparent black lies exactly over it. Being
    // filled radially, it can darken just a sector of the icon, which lets it show a share of the
    // time.
    GameObject* fill = assetUi("Fill", row, {0, -5}, {80, 80});
    auto* filler = fill->AddComponent<engine::Image>();
    filler->SetColor({0, 0, 0, 0.5f});
    filler->SetType(engine::Image::Type::Filled);
    filler->SetFillMethod(engine::Image::FillMethod::Radial360);
    item->Filler.Reset(filler);
    // The icon covers 5 to 85 units below the row's top and the timer 60 to 100, so the text
    // overlaps the icon's lowest 25 units; the outline from Readable keeps it legible there.
    GameObject* timer = assetUi("Timer", row, {0, -60}, {100, 40});
    auto* text = timer->AddComponent<engine::Text>();
    hud::Readable(*text, 28);
    item->TimerText.Reset(text);

    auto* panel = panelObject->AddComponent<PowerUpTimeStatusPanel>();
    // Rows go straight into the panel object, which is both background and container.
    panel->ContentContainer = engine::Ref<engine::Transform>(&panelObject->transform());
    panel->StatusItemPrefab = engine::Ref<GameObject>(row);
    // Four rows of 100 units fill the panel's height of 400, so the count, the row height and the
    // panel height have to change together.
    panel->MaxShowedItemsCount = 4;
}

}  // namespace content
