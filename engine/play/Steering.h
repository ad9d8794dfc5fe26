#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine::play {

// The stick a player would push to head from `self` for `target`, seen along `facing` (the
// camera's forward on foot: the move axes are camera-relative). x is "Horizontal", y "Vertical";
// a unit vector on the ground, zero when the target is straight above or below.
Vector2 WalkAxes(const Vector3& self, const Vector3& target, const Vector3& facing);
// Steering and throttle for a car facing `facing`: steer by the signed angle to the target (full
// lock at 30 degrees), full throttle, half while the target is behind.
Vector2 DriveAxes(const Vector3& self, const Vector3& target, const Vector3& facing);
// The look pad's drag ("Horizontal_R", "Vertical_R") that turns a view along `facing`, seen from
// `self`, toward the target: by the signed angles, most at 30 degrees and beyond, less as it comes
// round so it settles instead of swinging past.
Vector2 LookAxes(const Vector3& self, const Vector3& target, const Vector3& facing);
// Distance on the ground plane.
float FlatDistance(const Vector3& a, const Vector3& b);

}  // namespace engine::play
