#include "camera/FollowPoint.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraCollision.h"
#include "common/Math.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

using engine::Vector2;
using engine::Vector3;

namespace camera {

void CollisionFollow::Step(CameraCollision* c, const Vector3& base, const Vector3& head, const Vector3& dir, float D,
                           float& targetDistance, float dt) {
    constexpr float kInf = engine::Mathf::Infinity;
    if (c) {
        c->ProcessCollision(base, head, dir, D, collisionTargetDist, collisionDistance);
    } else {
        collisionTargetDist = 1.0f;
        collisionDistance = D;
    }
    // A wanted distance of 0 (or less) has no share to compare with; a non-finite answer keeps the
    // wanted distance, so the camera never takes a NaN position.
    if (!std::isfinite(collisionDistance)) collisionDistance = std::max(D, 0.0f);
    if (D > engine::Mathf::Epsilon && collisionTargetDist > collisionDistance / D) collisionTargetDist = collisionDistance / D;
    const float moveIn = c ? c->GetClipSpeed() : 1.0f;
    const float moveOut = c ? c->GetReturnSpeed() : 1.0f;
    targetDistance += (collisionDistance - targetDistance) * (targetDistance > collisionDistance ? moveIn : moveOut);
    // The collision's distance is the farthest the camera may stand: easing in over several steps
    // would leave it inside the wall it has just met. Only the way back out eases.
    targetDistance = std::min(targetDistance, collisionDistance);
    const float smoothing = currCollisionTargetDist > collisionTargetDist ? (c ? c->GetTargetClipSpeed() : 0.0f)
                                                                          : (c ? c->GetReturnTargetSpeed() : 0.0f);
    currCollisionTargetDist =
        engine::Mathf::SmoothDamp(currCollisionTargetDist, collisionTargetDist, collisionTargetVelocity, smoothing, kInf, dt);
}

Vector3 CollisionFollow::LookAt(const Vector3& base, const Vector3& head) const {
    const float k = engine::Mathf::Clamp01(1.0f - currCollisionTargetDist);
    return base + (head - base) * k;
}

bool HasDeadZone(const Vector2& dz) { return dz.x * dz.x + dz.y * dz.y > engine::Mathf::Epsilon; }

void DeadZoneStep(Vector3& followed, const Vector3& filtered, const Vector2& dz, const engine::Transform* view,
                  Vector3& springVelocity, float spring, float dt) {
    const Vector3 d = filtered - followed;
    const float len = d.Magnitude();
    if (len <= dz.x && len <= dz.y) return;
    // A negative dead zone passes the test above even on the followed point itself: no direction.
    if (len <= 1e-5f) return;
    const Vector3 n = d / len;
    const Vector3 local = view ? view->InverseTransformDirection(n) : n;
    const float a = std::atan2(local.x, local.z);
    const float r = std::sqrt(Math::Sqr(dz.x * std::sin(a)) + Math::Sqr(dz.y * std::cos(a)));
    if (len > r)
        followed = Vector3::SmoothDamp(followed, followed + n * (len - r), springVelocity, spring,
                                       engine::Mathf::Infinity, dt);
}

}  // namespace camera
