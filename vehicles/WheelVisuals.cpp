/*
 * Keeps wheel models on their colliders and keeps a separate body near its parent. The wheel half
 * swells the collider's radius while it is airborne, shrinks it on the ground and copies the
 * resulting pose to the model each frame. The other half matches velocities first, then corrects
 * the distance.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "vehicles/VehicleKinds.h"

using namespace engine;

void SimpleWheelController::Awake() {
    if (!Wheel) Wheel = GetComponent<WheelCollider>();
    if (!WheelModel && transform().ChildCount() > 0) WheelModel = transform().GetChild(0);
    // Awake takes this radius as the resting size, the lower bound for shrinking and the value a
    // reset restores.
    if (Wheel) startWheelRadius = Wheel->radius;
    maxWheelRadius = 1.5f * startWheelRadius;
    slowUpdate = SlowUpdateProc([this] { RadiusStep(Time::FixedDeltaTime()); }, 0.1f);
}

void SimpleWheelController::ResetWheelCollider() {
    ++resets;
    if (Wheel && startWheelRadius > 0) Wheel->radius = startWheelRadius;
}

void SimpleWheelController::RadiusStep(float dt) {
    WheelCollider* w = Wheel.Get();
    if (!w) return;
    if (w->isGrounded()) {
        // Shrinking runs twice as fast as growing, and the clamp stops it at the starting radius:
        // 0.42 with dt 0.02 gives 0.38, or 0.4 if that is the start.
        if (w->radius > startWheelRadius) w->radius = std::max(startWheelRadius, w->radius - 2 * dt);
    } else if (w->radius < maxWheelRadius) {
        w->radius = std::min(maxWheelRadius, w->radius + dt);
    }
}

void SimpleWheelController::Update() {
    if (!WheelModel || !Wheel) return;
    Vector3 pos;
    Quaternion rot;
    Wheel->GetWorldPose(pos, rot);
    // Only x and z come from the wheel point; height and rotation stay the collider's, so
    // suspension travel still shows.
    if (IsBikeWheel && WheelPoint) {
        const Vector3 p = WheelPoint->Position();
        pos.x = p.x;
        pos.z = p.z;
    }
    WheelModel->SetPositionAndRotation(pos, rot);
}

void RigidBodySlowDown::Start() {
    rigidbody = GetComponent<Rigidbody>();
    parrantTransform = transform().Parent();
    if (parrantTransform) StartDistanceToParant = Vector3::Distance(transform().Position(), parrantTransform->Position());
    if (!MainRigidbody) Log::Warning("RigidBodySlowDown without MainRigidbody: the part is not held back");
}

void RigidBodySlowDown::Update() {
    // Without its parent's body there is nothing to match or pull toward.
    if (!MainRigidbody || !parrantTransform) return;
    Rigidbody* own = rigidbody.Get();
    if (own && (MainRigidbody->Velocity() - own->Velocity()).Magnitude() > MaxSpeed) own->SetVelocity(MainRigidbody->Velocity());
    const Vector3 parent = parrantTransform->Position();
    distanceToParrant = Vector3::Distance(transform().Position(), parent);
    if (distanceToParrant <= 1.5f * StartDistanceToParant) return;
    if (own) own->Sleep();
    Vector3 dir = transform().Position() - parent;
    const float len = dir.Magnitude();
    // Puts the part back at its starting distance in its present direction: started at 2, now at 4
    // (over the limit of 3), it returns to 2. A near-zero length would break the division, so the
    // parent's position is used.
    transform().SetPosition(len > 1e-6f ? parent + dir * (StartDistanceToParant / len) : parent);
    if (own) own->WakeUp();
}
