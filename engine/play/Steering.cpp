#include "engine/play/Steering.h"

#include <algorithm>
#include <cmath>

namespace engine::play {
namespace {

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0, v.z); }

// Forward and right of a flattened facing; false when it points straight up or down.
bool Frame(const Vector3& facing, Vector3& forward, Vector3& right) {
    forward = Flat(facing);
    if (forward.SqrMagnitude() < 1e-8f) return false;
    forward = forward.Normalized();
    right = Vector3::Cross(Vector3::Up(), forward);  // left-handed: up x forward = right
    return true;
}

}  // namespace

float FlatDistance(const Vector3& a, const Vector3& b) { return Flat(b - a).Magnitude(); }

Vector2 WalkAxes(const Vector3& self, const Vector3& target, const Vector3& facing) {
    Vector3 forward, right, d = Flat(target - self);
    if (d.SqrMagnitude() < 1e-8f || !Frame(facing, forward, right)) return Vector2(0, 0);
    d = d.Normalized();
    return Vector2(Vector3::Dot(d, right), Vector3::Dot(d, forward));
}

Vector2 DriveAxes(const Vector3& self, const Vector3& target, const Vector3& facing) {
    Vector3 forward, right, d = Flat(target - self);
    if (d.SqrMagnitude() < 1e-8f || !Frame(facing, forward, right)) return Vector2(0, 0);
    d = d.Normalized();
    const float angle = std::atan2(Vector3::Dot(d, right), Vector3::Dot(d, forward)) * 57.29578f;
    const float steer = std::clamp(angle / 30.0f, -1.0f, 1.0f);
    return Vector2(steer, std::abs(angle) > 100 ? 0.5f : 1.0f);
}

Vector2 LookAxes(const Vector3& self, const Vector3& target, const Vector3& facing) {
    // The pad's axes are a drag per frame (the view turns by them times its speed each frame, and
    // faster up and down than sideways), so a steady hand pushes little.
    constexpr float kSidewaysDrag = 0.02f, kUpDrag = 0.005f;
    const Vector3 d = target - self;
    const float flat = Flat(d).Magnitude();
    if (flat < 1e-4f) return Vector2(0, 0);
    const float wanted = std::atan2(d.y, flat), now = std::asin(std::clamp(facing.y, -1.0f, 1.0f));
    const float up = std::clamp((wanted - now) * 57.29578f / 30.0f, -1.0f, 1.0f);
    return Vector2(DriveAxes(self, target, facing).x * kSidewaysDrag, up * kUpDrag);
}

}  // namespace engine::play
