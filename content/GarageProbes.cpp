/*
 * Registers read-outs of the garage and the shop's vehicle button. The lambdas capture nothing and
 * look the managers up at each reading, so registration can come before the managers exist and a
 * replaced manager is picked up by itself. When a link on the way is null, a reading falls back to
 * "none", an empty Value or false, while the stored main vehicle comes from a static call that
 * needs no instance.
 */
#include "content/GarageProbes.h"

#include <string>

#include "engine/core/GameObject.h"
#include "ui/ShopManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/GarageManager.h"
#include "vehicles/GarageSensor.h"

namespace content {
namespace {

using engine::play::Value;

// Null without a manager, without a garage point behind its main respawner, or while no vehicle is
// out, so the caller needs a single test.
engine::GameObject* GarageVehicle() {
    GarageManager* garage = GarageManager::Instance();
    GarageRespawnPoint* point = garage ? AsGarageRespawnPoint(garage->MainRespawner.Get()) : nullptr;
    return point ? point->CurrentVehicle() : nullptr;
}

}  // namespace

void AddGarageProbes(engine::play::ProbeRegistry& r) {
    r.Add("garage.vehicle", "the kind of the garage's vehicle (its template's name; \"none\")", [] {
        GarageManager* garage = GarageManager::Instance();
        GarageRespawnPoint* point = garage ? AsGarageRespawnPoint(garage->MainRespawner.Get()) : nullptr;
        // The template counts only while its vehicle exists: a point with a prefab but no current
        // vehicle reads "none".
        engine::GameObject* prefab = point && point->CurrentVehicle() ? point->VehiclePrefab() : nullptr;
        return Value(prefab ? prefab->Name() : std::string("none"));
    });
    r.Add("garage.main", "the item ID of the stored main vehicle (0 when none is chosen)",
          [] { return Value(static_cast<double>(GarageManager::MainVehicle())); });
    r.Add("garage.vehiclePosition", "where the garage's vehicle stands (none without one)", [] {
        engine::GameObject* v = GarageVehicle();
        return v ? Value(v->transform().Position()) : Value{};
    });
    r.Add("garage.standing", "how many vehicles stand in the garage's trigger", [] {
        GarageSensor* sensor = GarageSensor::Instance();
        return sensor ? Value(static_cast<double>(sensor->enteredVehicles.size())) : Value{};
    });
    r.Add("shop.resetVehicle", "the shop's button that brings the main vehicle back to the garage is shown", [] {
        ShopManager* shop = ShopManager::Instance();
        engine::GameObject* b = shop ? shop->Links.ResetVehicleButton.Get() : nullptr;
        return Value(b && b->ActiveInHierarchy());
    });
}

}  // namespace content
