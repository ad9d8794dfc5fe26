#include "city/DummyNPCSensor.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

void DummyNPCSensor::Update() {
    if (counter > 0) counter -= engine::Time::DeltaTime();
}

void DummyNPCSensor::OnTriggerStay(engine::Collider& other) {
    // Another sensor or area is no obstacle.
    if (!other.IsTrigger()) counter = BlockTime;
}
