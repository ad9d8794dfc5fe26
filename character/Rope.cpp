/*
 * Draws a rope from a hand to a target by setting a line's points and driving a material value
 * over time. The three Shoot methods choose the target and call Begin, which builds the spiral for
 * the current distance and starts the clock. LateUpdate then moves the rope object with the hand
 * and steps the state: reveal, straighten and, after a hit, hold as a two-point line until
 * Decrease, Disable or another shot. Points are in the rope's local axes with z towards the
 * target, so turning the object turns the whole line.
 */
#include "character/Rope.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using engine::Vector3;

namespace RopeNamespace {

Vector3 CPoint::ToVector3() const { return Vector3(r * std::cos(phi), r * std::sin(phi), z); }

// The line has n + 2 points, the first and last lying on the axis. With the Rope defaults and a
// distance of 30, L is 20, n is 200 and a turn takes ten steps; the last point sits at z = 30.
const std::vector<Vector3>& RopePointsMaker::CreateCurve(float distance) {
    cpoints.clear();
    points.clear();
    if (!std::isfinite(distance)) distance = 0;
    const float L = std::min(maxL, distance);
    // A step of 0 (or less) would never reach the end: such a maker draws the straight piece only.
    const int n = dz > 0 && L > 0 ? static_cast<int>(std::floor(L / dz + 1e-4f)) : 0;
    const float slope = maxL > 0 ? std::tan(maxR / maxL) : 0;
    curR = 0, curPhi = 0, curZ = 0;
    cpoints.push_back(CPoint{});
    for (int i = 0; i < n; ++i) {
        curZ += dz;
        curPhi += phiSpeed;
        // The radius reaches zero at L, so a short rope starts narrower: with the default slope of
        // about 0.005 the first step has 0.0995 when L is 20, but 0.0245 when L is 5. SetR clamps
        // a last value that rounding leaves below zero.
        curR = curR < 0 ? 0 : slope * (L - curZ);
        CPoint p{curZ, 0, curPhi};
        p.SetR(curR);
        cpoints.push_back(p);
    }
    cpoints.push_back(CPoint{distance, 0, 0});
    points.reserve(cpoints.size());
    for (const CPoint& p : cpoints) points.push_back(p.ToVector3());
    return points;
}

// Works from the stored spiral without changing it, so progress counts from the full curve, not
// from the previous frame.
std::vector<Vector3> RopePointsMaker::straighteningPoints(float progress) const {
    std::vector<Vector3> out;
    out.reserve(cpoints.size());
    for (const CPoint& p : cpoints) out.push_back(p.decreaseR(progress).ToVector3());
    return out;
}

Vector3 Rope::target() const {
    if (const engine::Transform* moving = movingTarget.Get()) return moving->Position() + offset;
    return staticTarget;
}

void Rope::Awake() { SetUp(); }

void Rope::SetUp() {
    if (!lr) {
        engine::LineRenderer* line = GetComponent<engine::LineRenderer>();
        if (!line) line = gameObject().AddComponent<engine::LineRenderer>();
        lr = engine::Ref<engine::LineRenderer>(line);
    }
    lr->SetUseWorldSpace(false);
    if (!mat) {
        mat = lr->SharedMaterial();
        if (!mat) {
            mat = std::make_shared<engine::Material>();
            lr->SetSharedMaterial(mat);
        }
    }
    state = State::disabled;
    lr->SetEnabled(false);
}

void Rope::FollowHand() {
    engine::Transform& self = transform();
    if (const engine::Transform* hand = HookPlaceholder.Get()) self.SetPosition(hand->Position());
    const Vector3 to = target() - self.Position();
    if (to.SqrMagnitude() > 1e-10f) self.LookAt(target());
}

void Rope::Begin(float incTime, float strTime) {
    if (!lr) SetUp();
    increasingTime = incTime;
    straighteningTime = strTime;
    // The hand must be followed first, since the distance measured next starts at the rope's own
    // position.
    FollowHand();
    lr->SetPositions(maker.CreateCurve(Vector3::Distance(transform().Position(), target())));
    startTime = engine::Time::GameTime();
    SetProgress(0);
    state = State::increasing;
    lr->SetEnabled(true);
}

void Rope::ShootTarget(const Vector3& point, float incTime, float strTime, bool) {
    movingTarget = {};
    const Vector3 from = HookPlaceholder ? HookPlaceholder->Position() : transform().Position();
    if (Vector3::Distance(from, point) <= MinTargetDistance) return;
    failShoot = false;
    staticTarget = point;
    Begin(incTime, strTime);
}

void Rope::ShootMovingTarget(engine::Transform* moving, const Vector3& movingOffset, float incTime, float strTime, bool) {
    failShoot = false;
    movingTarget = engine::Ref<engine::Transform>(moving);
    offset = movingOffset;
    // With no transform to follow, the offset is taken as a fixed world point.
    if (!moving) staticTarget = movingOffset;
    Begin(incTime, strTime);
}

void Rope::ShootFail(const Vector3& direction, float maxDistance, float incTime, float strTime, bool) {
    failShoot = true;
    if (HookPlaceholder) transform().SetPosition(HookPlaceholder->Position());
    if (direction.SqrMagnitude() > 1e-10f) transform().SetForward(direction);
    // The rope object itself is the moving target: the line keeps its length along the shot.
    movingTarget = engine::Ref<engine::Transform>(&transform());
    // The direction is expected at unit length: with maxDistance 30, a vector of length 2 would
    // draw the rope 60 long.
    offset = direction * maxDistance;
    Begin(incTime, strTime);
}

void Rope::Disable() {
    state = State::disabled;
    if (lr) lr->SetEnabled(false);
}

void Rope::Decrease() {
    startTime = engine::Time::GameTime();
    state = State::dragDecreasing;
}

void Rope::LateUpdate() {
    if (state == State::disabled || !lr) return;
    // After a miss the rope object is its own target, so it keeps the shot's direction.
    if (!(failShoot && movingTarget.Get() == &transform())) FollowHand();
    else if (HookPlaceholder) transform().SetPosition(HookPlaceholder->Position());
    const float now = engine::Time::GameTime();
    // A phase with no length counts as finished at once, which also avoids dividing by zero.
    auto phase = [](float elapsed, float length) { return length > 0 ? std::clamp(elapsed / length, 0.0f, 1.0f) : 1.0f; };
    switch (state) {
        case State::increasing:
            t = phase(now - startTime, increasingTime);
            SetProgress(t);
            if (t >= 1) state = State::straightening;
            break;
        case State::straightening:
            // Both opening phases share startTime, so the first one's length is taken off: with
            // 0.5 s each, 0.75 s after the shot t is 0.5 and the radius is halved.
            t = phase(now - startTime - increasingTime, straighteningTime);
            lr->SetPositions(maker.straighteningPoints(t));
            if (t >= 1) {
                state = failShoot ? State::dragDecreasing : State::decreasing;
                // The spiral gives way to two points here, because the holding state moves only
                // point 1.
                lr->SetPositions({Vector3::Zero(), transform().InverseTransformPoint(target())});
            }
            break;
        case State::decreasing: lr->SetPosition(1, transform().InverseTransformPoint(target())); break;
        case State::dragDecreasing:
            t = phase(now - startTime, dragDecreasingTime);
            SetProgress(1 - t);
            if (t >= 1) Disable();
            break;
        case State::disabled:
        case State::fail: break;
    }
}

}  // namespace RopeNamespace
