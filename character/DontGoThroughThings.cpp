/*
 * Sweeps a ray over the path the body covered since the last physics step and corrects the body
 * when something solid lay in between. Start caches the components and the collider's size, and
 * FixedUpdate does the sweep and then records position and time for the next one. Remembered
 * positions include `offset`, so the ray runs one unit above the body's own position.
 */
#include "character/DontGoThroughThings.h"

#include <algorithm>

#include "character/AnimationController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

void DontGoThroughThings::Start() {
    offset = engine::Vector3(0, 1, 0);
    myRigidbody = engine::Ref<engine::Rigidbody>(gameObject().GetComponent<engine::Rigidbody>());
    myCollider = engine::Ref<engine::Collider>(gameObject().GetComponent<engine::Collider>());
    if (!controller) controller = engine::Ref<AnimationController>(gameObject().GetComponent<AnimationController>());
    if (myRigidbody) previousPosition = myRigidbody->Position() + offset;
    if (myCollider) {
        engine::Vector3 e = myCollider->GetBounds().extents;
        minimumExtent = std::min({e.x, e.y, e.z});
        // Extents of 0.5, 1 and 0.5 give a minimum of 0.5 and, with a skin of 0.1, a pull-back of
        // 0.45.
        partialExtent = minimumExtent * (1 - skinWidth);
    }
    previousTime = engine::Time::FixedTime();
}

// Call this after moving the body by other means; otherwise the next airborne step sweeps across
// the whole jump and may pull the body back.
void DontGoThroughThings::SetPrevPostion() {
    if (myRigidbody) previousPosition = myRigidbody->Position() + offset;
}

void DontGoThroughThings::SetPrevPostion(const engine::Vector3& newPosition) { previousPosition = newPosition + offset; }

void DontGoThroughThings::FixedUpdate() {
    if (!myRigidbody) return;
    const float now = engine::Time::FixedTime();
    // Without a controller the body counts as airborne, so the sweep still runs.
    const bool onGround = controller && controller->AnimOnGround;
    // After a gap (the component was off) the remembered position is stale: skip one step.
    if (!onGround && now - previousTime < minDeltaTime) {
        const engine::Vector3 movement = myRigidbody->Position() + offset - previousPosition;
        const float distance = movement.Magnitude();
        engine::RaycastHit hit;
        // The distance test also guards the division that makes the direction a unit vector.
        if (distance > 0 && engine::Physics::Raycast(previousPosition, movement / distance, hit, distance, layerMask)) {
            engine::Collider* other = hit.collider.Get();
            if (other && other != myCollider.Get()) {
                if (other->IsTrigger()) {
                    if (sendTriggerMessage) other->gameObject().SendMessage("OnTriggerEnter", static_cast<const void*>(myCollider.Get()));
                } else {
                    // Backs off from the hit along the path, then takes the offset out again:
                    // moving along +x into a wall at x = 10 with a pull-back of 0.45 puts the body
                    // at x = 9.55.
                    myRigidbody->MovePosition(hit.point - movement / distance * partialExtent - offset);
                    myRigidbody->SetVelocity(engine::Vector3::ClampMagnitude(myRigidbody->Velocity(), MaxSpeedAfterHit));
                }
            }
        }
    }
    previousTime = now;
    previousPosition = myRigidbody->Position() + offset;
}
