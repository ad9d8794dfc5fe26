/*
 * Keeps the item ID of the player's main vehicle in the profile and turns it into a live vehicle.
 * On start the stored ID is looked up as an item, its template is found by name, and the vehicle
 * is spawned straight at the main respawn point. A new choice is stored at once but spawned
 * through the garage sensor, which may hold it back until the garage is clear.
 */
#include "vehicles/GarageManager.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "framework/BaseProfile.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "vehicles/GarageSensor.h"

void GarageManager::ClearGarageInfo() { BaseProfile::ClearValue("MainVehicle"); }

void GarageManager::SetMainVehicle(int32_t itemId) { BaseProfile::StoreValue<int32_t>(itemId, "MainVehicle"); }

int32_t GarageManager::MainVehicle() {
    if (!BaseProfile::HasKey("MainVehicle")) return 0;
    try {
        return BaseProfile::GetValue<int32_t>("MainVehicle");
    } catch (const std::exception&) {
        engine::Log::Error("GarageManager: the stored main vehicle is unreadable; none is chosen");
        return 0;
    }
}

void GarageManager::Awake() { RegisterInstance(); }

void GarageManager::Start() { ResetVehicle(false); }

void GarageManager::OnDestroy() { UnregisterInstance(); }

void GarageManager::SetVehicle(GameItemVehicle& vehicle) {
    engine::GameObject* prefab = engine::Templates::Get(vehicle.VehiclePrefab);
    GarageRespawnPoint* main = AsGarageRespawnPoint(MainRespawner.Get());
    // Templates are compared, not IDs: an item that shares its template with the point's current
    // one changes nothing, and the stored ID stays.
    if (main && prefab && main->VehiclePrefab() == prefab) return;
    SetMainVehicle(vehicle.ID);
    if (!prefab) {
        engine::Log::Error("GarageManager: no vehicle template \"" + vehicle.VehiclePrefab + "\" for " + vehicle.ShopVariables.Name);
        return;
    }
    if (::GarageSensor* sensor = GarageSensor.Get()) sensor->SpawnNewVehicle(prefab);
}

void GarageManager::ResetVehicle(bool checkSpawnAvaible) {
    ::GarageSensor* sensor = GarageSensor.Get();
    // Without a sensor the check counts as failed. The check also acts: it can send vehicles
    // standing in the garage back to the pool before the stored ID is read.
    if (checkSpawnAvaible && (!sensor || !sensor->CheckSpawnAvaible())) return;
    GarageRespawnPoint* main = AsGarageRespawnPoint(MainRespawner.Get());
    if (!main) return;
    const int32_t id = MainVehicle();
    auto* vehicle = id != 0 ? ItemsManager::Instance().GetItemAs<GameItemVehicle>(id) : nullptr;
    if (!vehicle) return;
    if (engine::GameObject* prefab = engine::Templates::Get(vehicle->VehiclePrefab)) main->SpawnVehicle(prefab, true);
    else engine::Log::Error("GarageManager: no vehicle template \"" + vehicle->VehiclePrefab + "\"");
}

bool GarageManager::HoldsVehicle() const {
    GarageRespawnPoint* main = AsGarageRespawnPoint(MainRespawner.Get());
    return main && main->CurrentVehicle();
}
