/*
 * Adds rider handling to the two-wheeled bodies: a trigger that follows the rider, and crashes
 * reported to the controller. Both kinds run the base Drive or GetOut first, then switch the
 * trigger.
 */
#include "engine/core/Log.h"
#include "vehicles/BikeController.h"
#include "vehicles/MotorcycleController.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

void DrivableMotorcycle::ConstraintsSetup(bool isIn) {
    // Freezing the roll axis keeps the ridden motorcycle from tipping over sideways.
    if (Rigidbody* rb = MainRigidbody()) rb->SetConstraints(isIn ? kFreezeRotationZ : kFreezeNone);
}

namespace {
// The trigger is on only while ridden.
void EnableTrigger(BikeTrigger* trigger, bool on) {
    if (!trigger) return;
    trigger->SetEnabled(on);
    // Init runs on each enable, so the trigger starts afresh for a new ride.
    if (on) trigger->Init();
}
}  // namespace

void DrivableMotorcycle::Drive(HitEntity* driver) {
    DrivableVehicle::Drive(driver);
    ConstraintsSetup(true);
    EnableTrigger(BikeTrigger.Get(), true);
}

void DrivableMotorcycle::GetOut() {
    DrivableVehicle::GetOut();
    Log::Info("GetOut Called");
    if (BikeTrigger) {
        Log::Info("GetOut Called, disabling biketrigger");
        EnableTrigger(BikeTrigger.Get(), false);
    }
}

void DrivableMotorcycle::StopVehicle() {
    // Passing true includes inactive children, so wheels that are switched off are braked too.
    for (WheelCollider* w : GetComponentsInChildren<WheelCollider>(true)) {
        w->motorTorque = 0;
        w->brakeTorque = 400;
    }
    if (Rigidbody* rb = MainRigidbody()) rb->SetVelocity(Vector3::Zero());
}

void DrivableMotorcycle::OnCollisionSpecific(const Collision& collision) {
    if (collision.contacts.empty()) return;
    // Only the speed along the contact normal counts: sliding along a wall gives about 0, a
    // head-on hit the full closing speed.
    if (auto* moto = dynamic_cast<MotorcycleController*>(controller.Get()); moto && moto->IsInitialized)
        moto->DropFromSpeed(Vector3::Dot(collision.relativeVelocity, collision.contacts[0].normal));
}

void DrivableBike::Drive(HitEntity* driver) {
    DrivableVehicle::Drive(driver);
    EnableTrigger(BikeTrigger.Get(), true);
}

void DrivableBike::GetOut() {
    DrivableVehicle::GetOut();
    EnableTrigger(BikeTrigger.Get(), false);
}

void DrivableBike::OnCollisionSpecific(const Collision& collision) {
    if (collision.contacts.empty()) return;
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    // Unlike the motorcycle, the bike ignores hits unless the player is in a vehicle.
    if (!pim || !pim->inVehicle) return;
    if (auto* bike = dynamic_cast<BikeController*>(controller.Get()); bike && bike->IsInitialized)
        bike->DropFromSpeed(Vector3::Dot(collision.relativeVelocity, collision.contacts[0].normal));
}
