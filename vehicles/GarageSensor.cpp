/*
 * Decides when a new garage vehicle may appear and clears the room for it. Trigger events keep a
 * list of the vehicles inside and a flag for anything else; a spawn call tests both, empties the
 * garage into the pool and then asks the respawn point for the vehicle. A blocked call leaves its
 * template in newVehicle, and the slow update tries again from there.
 */
#include "vehicles/GarageSensor.h"

#include <algorithm>

#include "character/HitEntity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"

GarageRespawnPoint* AsGarageRespawnPoint(engine::Behaviour* behaviour) { return dynamic_cast<GarageRespawnPoint*>(behaviour); }

namespace {

bool PlayerInside(const engine::GameObject& vehicle) {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    HitEntity* player = interactions ? interactions->Player.Get() : nullptr;
    return player && player->transform().IsChildOf(vehicle.transform());
}

engine::GameObject* VehicleOf(VehicleSource& source) {
    DrivableVehicle* vehicle = source.RootVehicle();
    return vehicle ? &vehicle->gameObject() : &source.transform().Root().gameObject();
}

}  // namespace

void GarageSensor::Awake() {
    RegisterInstance();
    slowUpdateProc = SlowUpdateProc([this] { SlowUpdate(); }, kRetryPeriod);
}

void GarageSensor::OnDestroy() { UnregisterInstance(); }

void GarageSensor::OnEnable() {
    if (newVehicle) SpawnNewVehicle(newVehicle.Get());
}

// Only the retry stops; newVehicle is kept, so OnEnable takes the blocked spawn up again.
void GarageSensor::OnDisable() { spawnRequest = false; }

void GarageSensor::FixedUpdate() { slowUpdateProc.ProceedOnFixedUpdate(); }

void GarageSensor::SlowUpdate() {
    // The retry must read garageOccupied before it is cleared, since the flag gathers what stayed
    // since the last tick. A pedestrian who leaves 0.2 s after one tick still blocks the next, and
    // the spawn can pass on the tick after that.
    if (spawnRequest) SpawnNewVehicle(newVehicle.Get());
    garageOccupied = false;
}

void GarageSensor::OnTriggerEnter(engine::Collider& other) {
    VehicleSource* source = other.GetComponent<VehicleSource>();
    if (!source) return;
    const bool listed = std::any_of(enteredVehicles.begin(), enteredVehicles.end(), [&](const auto& v) { return v.Get() == source; });
    if (!listed) enteredVehicles.emplace_back(source);
}

void GarageSensor::OnTriggerStay(engine::Collider& other) {
    if (other.GetComponent<VehicleSource>()) return;
    // The other colliders of a vehicle (its body, its wheels, the driver in it) are that vehicle,
    // known through its source.
    if (other.GetComponentInParent<DrivableVehicle>() || other.GetComponentInParent<VehicleSource>()) return;
    garageOccupied = true;
}

void GarageSensor::OnTriggerExit(engine::Collider& other) {
    VehicleSource* source = other.GetComponent<VehicleSource>();
    if (!source) return;
    std::erase_if(enteredVehicles, [&](const auto& v) { return v.Get() == source; });
}

void GarageSensor::PruneGone() {
    std::erase_if(enteredVehicles, [](const engine::Ref<VehicleSource>& v) { return !v || !v->gameObject().ActiveInHierarchy(); });
}

GarageRespawnPoint* GarageSensor::Point() const { return AsGarageRespawnPoint(GarageRespawner.Get()); }

bool GarageSensor::CheckSpawnAvaible() {
    // Leaves only live entries, so the loops below can use them without a null test.
    PruneGone();
    GarageRespawnPoint* point = Point();
    if (engine::GameObject* current = point ? point->CurrentVehicle() : nullptr) {
        if (PlayerInside(*current)) return false;
        const bool standsInside = std::any_of(enteredVehicles.begin(), enteredVehicles.end(),
                                              [&](const auto& v) { return v->transform().IsChildOf(current->transform()); });
        if (!standsInside) return false;
    }
    if (garageOccupied) return false;
    // Collected first: a vehicle going back to the pool leaves the trigger meanwhile.
    toRemove.clear();
    for (const auto& source : enteredVehicles)
        if (!PlayerInside(*VehicleOf(*source))) toRemove.push_back(source);
    for (const auto& source : toRemove) {
        if (!source) continue;
        engine::GameObject* vehicle = VehicleOf(*source);
        const bool taken = PoolManager::HasInstance() && PoolManager::Instance().ReturnToPool(vehicle);
        // The entry is erased here because no exit event will come for it. A refused vehicle stays
        // listed, as does one with the player inside, so the final test fails: of three vehicles
        // with the player in one, two go back and the result is false.
        if (taken) std::erase_if(enteredVehicles, [&](const auto& v) { return v.Get() == source.Get(); });
        else engine::Log::Warning("GarageSensor: " + vehicle->Name() + " is not the pool's; it stays in the garage");
    }
    toRemove.clear();
    PruneGone();
    return enteredVehicles.empty();
}

void GarageSensor::SpawnNewVehicle(engine::GameObject* vehicleTemplate) {
    newVehicle.Reset(vehicleTemplate);
    GarageRespawnPoint* point = Point();
    if (!vehicleTemplate || !point) {
        if (!point) engine::Log::Error("GarageSensor: no respawn point in the garage");
        newVehicle = {};
        spawnRequest = false;
        return;
    }
    if (CheckSpawnAvaible()) {
        // A first attempt returns the old vehicle instantly, a retry does not. The flag must
        // therefore be read before it is cleared below.
        point->SpawnVehicle(vehicleTemplate, !spawnRequest);
        newVehicle = {};
        spawnRequest = false;
        return;
    }
    // The point gets the new template even while the spawn is blocked. On a disabled sensor no
    // retry is requested, and newVehicle waits for OnEnable.
    point->SetVehiclePrefab(vehicleTemplate);
    if (IsActiveAndEnabled()) spawnRequest = true;
}
