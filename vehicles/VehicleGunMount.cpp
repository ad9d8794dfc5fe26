/*
 * Takes a vehicle's gun set from the object pool and gives it back. The mount hangs DeInit on the
 * pool's return event, so handing the object back is enough to shut the guns down.
 */
#include "vehicles/VehicleGunMount.h"

#include "engine/core/Log.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableVehicle.h"

using namespace engine;

VehicleGunController* MountGunController(DrivableVehicle& vehicle, GameObject* prefab, HitEntity* driver) {
    if (!prefab || !PoolManager::IsInitialized()) return nullptr;
    PoolManager& pool = PoolManager::Instance();
    GameObject* object = pool.GetFromPool(prefab);
    auto* gun = object ? object->GetComponent<VehicleGunController>() : nullptr;
    if (!gun) {
        Log::Error(vehicle.gameObject().Name() + ": the gun template has no VehicleGunController");
        if (object) (void)pool.ReturnToPool(object);
        return nullptr;
    }
    Ref<VehicleGunController> handle(gun);
    // The callback holds a Ref and tests it, so it does nothing if the controller is gone by then.
    pool.AddBeforeReturnEvent(object, [handle](GameObject*) {
        if (handle) handle->DeInit();
    });
    object->transform().SetParent(&vehicle.transform(), false);
    object->transform().SetLocalPosition(Vector3::Zero());
    object->transform().SetLocalRotation(Quaternion::Identity());
    gun->Init(vehicle, driver);
    return gun;
}

void ReturnGunController(Ref<VehicleGunController>& gun) {
    Ref<VehicleGunController> g = gun;
    // The copy keeps the target while the caller's handle is cleared first, so code run by the
    // return already finds no gun there.
    gun = nullptr;
    if (g && PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&g->gameObject());
}
