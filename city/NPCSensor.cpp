/*
 * Turns trigger contacts into targets for the NPC's controller. An entering collider is searched
 * upwards for a hit entity and for a vehicle, and a vehicle can add its driver or its own status
 * as well. Leaving removes the hit entity found the same way.
 */
#include "city/NPCSensor.h"

#include "character/HitEntity.h"
#include "city/SmartHumanoidController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/GameManager.h"
#include "vehicles/DrivableVehicle.h"

SmartHumanoidController* NPCSensor::ReadyController() const {
    SmartHumanoidController* controller = SmartNpcController.Get();
    return controller && controller->IsInited ? controller : nullptr;
}

void NPCSensor::OnTriggerEnter(engine::Collider& other) {
    SmartHumanoidController* controller = ReadyController();
    if (!controller) return;
    // Checked again after AddTarget calls, so the controller is not used if one of them led to its
    // destruction.
    engine::Ref<SmartHumanoidController> guard(controller);
    controller->AddTarget(other.GetComponentInParent<HitEntity>(), false);
    DrivableVehicle* vehicle = other.GetComponentInParent<DrivableVehicle>();
    if (!vehicle || !guard) return;
    engine::Ref<DrivableVehicle> vehicleRef(vehicle);
    if (HitEntity* driver = vehicle->CurrentDriver.Get()) {
        // An exposed driver becomes the target himself; a protected one is represented by the
        // vehicle's status.
        if (vehicle->DriverIsVulnerable)
            controller->AddTarget(driver, true);
        else
            controller->AddTarget(vehicle->GetVehicleStatus(), false);
    }
    // Applies with or without a driver, so a driven vehicle's status can be handed over twice, the
    // second time with `true`.
    if (!guard || !vehicleRef || !controller->VehiclesAsTargets) return;
    if (VehicleStatus* status = vehicle->GetVehicleStatus())
        controller->AddTarget(status, true);
    else if (GameManager::ShowDebugs)
        engine::Log::Info("Какая-то херь");
}

void NPCSensor::OnTriggerExit(engine::Collider& other) {
    SmartHumanoidController* controller = ReadyController();
    if (!controller) return;
    controller->RemoveTarget(other.GetComponentInParent<HitEntity>(), true);
    if (DebugLog && GameManager::ShowDebugs) engine::Log::Info(other.gameObject().Name());
}
