#include "vehicles/DrivableVehicle.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

void DrivableVehicle::OnDriverStatusDamageEvent(float /*damage*/, HitEntity* /*owner*/) { ++DriverDamageEvents; }

bool DrivableVehicle::IsDoorBlockedOffset(uint32_t mask, const engine::Transform& body, engine::Vector3& offset,
                                          bool /*checkOnly*/) const {
    const engine::Transform& t = transform();
    const bool left = PointOnTheLeft(body.Position());
    const engine::Vector3 door = GetExitPosition(left);
    offset = door - t.Position();
    if (!engine::Physics::CheckSphere(door + engine::Vector3::Up() * 0.9f, 0.4f, mask)) return false;
    // The door side is taken: the other side, else the roof.
    const engine::Vector3 other = GetExitPosition(!left);
    if (!engine::Physics::CheckSphere(other + engine::Vector3::Up() * 0.9f, 0.4f, mask)) offset = other - t.Position();
    else offset = engine::Vector3::Up() * 2.0f;
    return true;
}

bool DrivableVehicle::PointOnTheLeft(const engine::Vector3& point) const {
    return transform().InverseTransformPoint(point).x < 0;
}

engine::Vector3 DrivableVehicle::GetExitPosition(bool left) const {
    if (left && VehiclePoints.ExitLeft) return VehiclePoints.ExitLeft->Position();
    if (!left && VehiclePoints.ExitRight) return VehiclePoints.ExitRight->Position();
    const engine::Transform& t = transform();
    return t.Position() + t.Right() * (left ? -DoorClearOffset.x : DoorClearOffset.x);
}

void DrivableVehicle::ResetDriver() {
    CurrentDriver = {};
    ++DriverResets;
}

float DrivableVehicle::Speed() const {
    auto* body = gameObject().GetComponentInParent<engine::Rigidbody>();
    return body ? body->Velocity().Magnitude() : 0.0f;
}
