#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class CameraCollision;
namespace engine {
class Transform;
}

namespace camera {

// The collision hand-off shared by the following modes (third person, vehicle, fly): how far the
// collision lets the camera stand, eased into the mode's distance, and how far the look-at point
// moves toward the head while the camera is pushed in.
struct CollisionFollow {
    float collisionDistance = 0;
    float currCollisionTargetDist = 1;
    float collisionTargetDist = 1;
    float collisionTargetVelocity = 0;

    // One physics step: casts from `base` (wanted distance D) and moves `targetDistance`.
    void Step(CameraCollision* c, const engine::Vector3& base, const engine::Vector3& head, const engine::Vector3& dir,
              float D, float& targetDistance, float dt);
    // The look-at point between the followed point and the head, by the occlusion share.
    engine::Vector3 LookAt(const engine::Vector3& base, const engine::Vector3& head) const;
};

// Whether a dead-zone ellipse is set.
bool HasDeadZone(const engine::Vector2& dz);
// The dead-zone step: the followed point is pulled (smooth-damped over `spring`) to the edge of the
// ellipse `dz` (across, along the view) around `filtered`; inside it stays.
void DeadZoneStep(engine::Vector3& followed, const engine::Vector3& filtered, const engine::Vector2& dz,
                  const engine::Transform* view, engine::Vector3& springVelocity, float spring, float dt);

}  // namespace camera
