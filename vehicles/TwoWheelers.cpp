#include "engine/core/Log.h"
#include "vehicles/MotorcycleController.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

void DrivableMotorcycle::ConstraintsSetup(bool isIn) {
    if (Rigidbody* rb = MainRigidbody()) rb->SetConstraints(isIn ? kFreezeRotationZ : kFreezeNone);
}

void DrivableMotorcycle::Drive(HitEntity* driver) {
    DrivableVehicle::Drive(driver);
    ConstraintsSetup(true);
}

void DrivableMotorcycle::GetOut() {
    DrivableVehicle::GetOut();
    Log::Info("GetOut Called");
}

void DrivableMotorcycle::StopVehicle() {
    for (WheelCollider* w : GetComponentsInChildren<WheelCollider>(true)) {
        w->motorTorque = 0;
        w->brakeTorque = 400;
    }
    if (Rigidbody* rb = MainRigidbody()) rb->SetVelocity(Vector3::Zero());
}

void DrivableMotorcycle::OnCollisionSpecific(const Collision& collision) {
    if (collision.contacts.empty()) return;
    if (auto* moto = dynamic_cast<MotorcycleController*>(controller.Get()); moto && moto->IsInitialized)
        moto->DropFromSpeed(Vector3::Dot(collision.relativeVelocity, collision.contacts[0].normal));
}
