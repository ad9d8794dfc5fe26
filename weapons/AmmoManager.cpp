/*
 * Keeps the player's ammunition reserves in containers, one per item, and ties them to the shop's
 * bought-item values and the HUD. The manager gathers the containers among its children on first
 * use and creates further ones as items arrive. Adding ammunition changes only the count in the
 * container; SaveAmmo carries it to the shop, and UpdateAmmo replaces it with the shop's value.
 */
#include "weapons/AmmoManager.h"

#include "character/StatsManager.h"
#include "engine/core/GameObject.h"
#include "ui/ShopManager.h"
#include "weapons/RangedWeapon.h"
#include "weapons/WeaponController.h"

const char* AmmoTypeName(AmmoTypes type) {
    switch (type) {
        case AmmoTypes::None: return "None";
        case AmmoTypes::mm9: return "mm9";
        case AmmoTypes::Magnum357: return "Magnum357";
        case AmmoTypes::NATO556mm: return "NATO556mm";
        case AmmoTypes::mm762: return "mm762";
        case AmmoTypes::cal12: return "cal12";
        case AmmoTypes::Rocket: return "Rocket";
        case AmmoTypes::HomingRocket: return "HomingRocket";
        case AmmoTypes::Grenade: return "Grenade";
        case AmmoTypes::Battery: return "Battery";
        case AmmoTypes::HVBattery: return "HVBattery";
    }
    return "Unknown";
}

namespace {
// The shop's value for the item, else one stack.
int32_t StoredCount(const AmmoItem& item) {
    ShopManager::GetBIValue(item.ID, false);  // loads the tables
    // Searching the table tells a stored 0 from a missing entry: a reserve that was used up stays
    // 0, while an item never stored starts with one stack.
    auto it = ShopManager::BoughtItemsCoins.find(item.ID);
    return it == ShopManager::BoughtItemsCoins.end() ? item.PerStackAmount : it->second;
}

// Null without a player controller, and also when the weapon in hand is not a ranged one.
RangedWeapon* PlayerRangedWeapon() {
    WeaponController* wc = WeaponController::PlayerController();
    return wc ? dynamic_cast<RangedWeapon*>(wc->CurrentWeapon()) : nullptr;
}
}  // namespace

void JointAmmoContainer::SaveAmmo() const { ShopManager::SetBIValue(GameItemAmmo.ID, GetAmmoCount()); }

void JointAmmoContainer::UpdateAmmo() {
    ammoCount = ShopManager::GetBIValue(GameItemAmmo.ID, false);
    RangedWeapon* weapon = PlayerRangedWeapon();
    // The text is redrawn only if the weapon in hand draws from this very container; a weapon
    // merely of the same type is not enough here.
    if (weapon && weapon->AmmoContainer.Get() == this)
        if (WeaponController* wc = WeaponController::PlayerController()) wc->UpdateAmmoText(*weapon);
}

int32_t EnergyAmmoContainer::GetAmmoCount() const {
    if (!IsPlayer) return ammoCount;
    StatsManager* stats = StatsManager::Instance();
    // The cast drops the fraction, so stamina of 37.9 counts as 37.
    return stats ? static_cast<int32_t>(stats->stamina.Current) : 0;
}

void AmmoManager::RefreshPlayerAmmoText(AmmoTypes type) {
    RangedWeapon* weapon = PlayerRangedWeapon();
    if (weapon && weapon->AmmoType == type)
        if (WeaponController* wc = WeaponController::PlayerController()) wc->UpdateAmmoText(*weapon);
}

// Runs once, from whichever public call comes first. Each container found starts with the shop's
// count, replacing what the scene had set.
void AmmoManager::Init() {
    if (inited) return;
    inited = true;
    for (JointAmmoContainer* c : GetComponentsInChildren<JointAmmoContainer>()) {
        ammoContainers.emplace_back(c);
        c->UpdateAmmo();
    }
}

JointAmmoContainer* AmmoManager::GetContainer(AmmoTypes neededType) {
    Init();
    for (auto& ref : ammoContainers)
        if (JointAmmoContainer* c = ref.Get(); c && c->GameItemAmmo.AmmoType == neededType) return c;
    return nullptr;
}

void AmmoManager::AddAmmo(AmmoTypes neededType) {
    Init();
    if (neededType == AmmoTypes::None) return;
    if (JointAmmoContainer* c = GetContainer(neededType)) c->SetAmmoCount(c->AmmoCount() + c->GameItemAmmo.PerStackAmount);
    RefreshPlayerAmmoText(neededType);
}

void AmmoManager::UpdateAmmo(AmmoTypes neededType) {
    if (JointAmmoContainer* c = GetContainer(neededType)) c->UpdateAmmo();
}

void AmmoManager::CreateContainer(const AmmoItem& ammoItem) {
    // This lookup also runs Init before the new child exists; a later scan of the children would
    // list the same container twice.
    if (GetContainer(ammoItem.AmmoType)) return;
    engine::GameObject* go = engine::GameObject::Create(AmmoTypeName(ammoItem.AmmoType), &transform());
    auto* c = go->AddComponent<JointAmmoContainer>();
    c->GameItemAmmo = ammoItem;
    // A stored count wins over the first stack, so a later save cannot overwrite the reserve.
    c->ammoCount = StoredCount(ammoItem);
    ammoContainers.emplace_back(c);
}

void AmmoManager::AddContainer(const AmmoItem& ammoItem) {
    Init();
    for (auto& ref : ammoContainers)
        if (JointAmmoContainer* c = ref.Get(); c && c->GameItemAmmo.ID == ammoItem.ID) {
            // With 45 rounds left and a stack of 30, the container holds 75. Matching is by item
            // ID here, not by ammunition type.
            c->SetAmmoCount(c->AmmoCount() + ammoItem.PerStackAmount);
            return;
        }
    CreateContainer(ammoItem);
}
