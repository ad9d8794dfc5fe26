/*
 * Sets up the start of play: the player gets a starter weapon with ammo, and a list of vehicles is
 * placed at the positions of the same index. The weapon is handed out directly in Start, while the
 * vehicles wait for two delays in a coroutine. Copies come from the pool through Drop, which lends
 * the global random generator a private state and carries that state from one copy to the next. A
 * placed copy is recorded and reported to OnSpawned before its body is briefly held kinematic.
 */
#include "vehicles/SpawnInitialVehicles.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "framework/PoolManager.h"
#include "framework/QualityManager.h"
#include "framework/SoundManager.h"
#include "ui/AdsUtility.h"
#include "ui/InGameLogManager.h"
#include "ui/ShopManager.h"
#include "vehicles/DrivableVehicle.h"

namespace {

// The first match in the order of the item list wins; null when no ammo item has this type.
GameItem* AmmoPackFor(int32_t ammoType) {
    ItemsManager& items = ItemsManager::Instance();
    for (int32_t id : items.Order())
        if (auto* ammo = items.GetItemAs<GameItemAmmo>(id); ammo && ammo->AmmoType == ammoType) return ammo;
    return nullptr;
}

}  // namespace

void SpawnInitialVehicles::Awake() { RegisterInstance(); }

void SpawnInitialVehicles::OnDestroy() { UnregisterInstance(); }

void SpawnInitialVehicles::Start() {
    AdsUtility::hideBigBanner();
    StartCoroutine(SpawnRoutine());
    GiveStarterWeapon();
}

// An owner gets two packs, a new owner the weapon and one.
void SpawnInitialVehicles::GiveStarterWeapon() {
    auto* weapon = ItemsManager::Instance().GetItemAs<GameItemWeapon>(StarterWeaponId);
    ShopManager* shop = ShopManager::Instance();
    if (!weapon || !shop) {
        engine::Log::Error("SpawnInitialVehicles: no starter weapon " + std::to_string(StarterWeaponId) + " or no shop");
        return;
    }
    GameItem* pack = AmmoPackFor(weapon->AmmoType);
    if (ShopManager::BoughtAlredy(weapon)) {
        if (pack) shop->Give(pack, false);
    } else {
        shop->Give(weapon, false);
    }
    // Runs for owners and new owners alike, which makes the owner's second pack. Without a
    // matching pack only the ammo is skipped, and the weapon is still equipped.
    if (pack) shop->Give(pack, false);
    shop->Equip(weapon, true);
    if (InGameLogManager::IsInitialized()) InGameLogManager::Instance().RegisterNewMessage(MessageType::Item, weapon->ShopVariables.Name);
    if (WeaponPickupSound)
        SoundManager::PlaySoundAtPosition(WeaponPickupSound, transform().Position(), SoundManager::SoundType::GameSound);
}

// The copy's set-up (its colour and the like) draws from the drops' generator; the global one is
// left exactly where the rest of the game had it.
engine::GameObject* SpawnInitialVehicles::Drop(engine::GameObject& templ, const engine::Transform& at) {
    const engine::RandomGenerator::State others = engine::Random::GetState();
    engine::Random::SetState(drops_.GetState());
    engine::GameObject* copy = nullptr;
    // Catching here lets the two state changes below run after a failure too; copy then stays null
    // and the caller skips this position.
    try {
        copy = PoolManager::Instance().GetFromPool(&templ, at.Position(), at.Rotation());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SpawnInitialVehicles: placing a vehicle failed: ") + e.what());
    }
    // Must come before the global state is put back, or the next drop would not continue from the
    // draws made here.
    drops_.SetState(engine::Random::GetState());
    engine::Random::SetState(others);
    return copy;
}

engine::Routine SpawnInitialVehicles::SpawnRoutine() {
    co_await engine::WaitForSeconds{kFirstWait};
    QualityManager::SetCountPedestriansValue(kStartPedestrians);
    QualityManager::SetCountVehiclesValue(kStartVehicles);
    if (ShopManager* shop = ShopManager::Instance()) shop->GiveAmmo();
    co_await engine::WaitForSeconds{kSecondWait};
    if (vehicles.size() > spawnPositions.size())
        engine::Log::Error("SpawnInitialVehicles: " + std::to_string(vehicles.size()) + " vehicles for " + std::to_string(spawnPositions.size()) +
                           " positions; the ones without a position are left out");
    // With 5 vehicles and 3 positions, n is 3 and the last two vehicles are dropped; spare
    // positions simply stay empty.
    const size_t n = std::min(vehicles.size(), spawnPositions.size());
    for (size_t i = 0; i < n; ++i) {
        engine::GameObject* templ = vehicles[i].Get();
        engine::Transform* at = spawnPositions[i].Get();
        if (!templ || !at || !PoolManager::HasInstance()) continue;
        engine::GameObject* copy = Drop(*templ, *at);
        if (!copy) continue;
        // The pool may hand back a traffic car still driving: parked, it must stand.
        if (auto* vehicle = copy->GetComponent<DrivableVehicle>()) vehicle->ParkAtRest();
        spawned_.emplace_back(copy);
        // The index is the slot in the lists, not a count of copies: if slot 0 is empty, the first
        // call carries 1.
        if (OnSpawned) OnSpawned(*copy, i);
        auto* rb = copy->GetComponent<engine::Rigidbody>();
        if (!rb) continue;
        // The body may be destroyed during the wait, so it is held by a Ref and tested again
        // before release.
        engine::Ref<engine::Rigidbody> body(rb);
        body->SetIsKinematic(true);
        co_await engine::WaitForSeconds{kHoldStill};
        if (body) body->SetIsKinematic(false);
    }
    done_ = true;
}
