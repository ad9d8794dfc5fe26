/*
 * Converts camera directions to and from yaw and pitch, and maps, wraps and steps plain floats.
 * Nothing is stored between calls; results come back by value or through reference parameters.
 */
#include "common/Math.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace camera {

// dir need not be unit length, as atan2 uses ratios: (2, 0, 2) gives yaw pi/4 and pitch 0.
void Math::ToSpherical(const engine::Vector3& dir, float& rotX, float& rotZ) {
    rotX = std::atan2(dir.x, dir.z);
    rotZ = std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z));
}

void Math::ToCartesian(float rotX, float rotZ, engine::Vector3& dir) {
    const float c = std::cos(rotZ);
    dir = engine::Vector3(std::sin(rotX) * c, std::sin(rotZ), std::cos(rotX) * c);
}

engine::Vector3 Math::VectorXZ(const engine::Vector3& v) {
    const engine::Vector3 flat(v.x, 0, v.z);
    if (flat.Magnitude() <= 1e-5f) return engine::Vector3::Zero();
    return flat.Normalized();
}

float Math::ExpN(float x, float n) { return std::pow(x, n); }

float Math::NormalizeValueInRange(float a, float min, float max) {
    if (max <= min) return 1.0f;
    return (engine::Mathf::Clamp(a, min, max) - min) / (max - min);
}

// a is not clamped: 0.5 in [10, 20] gives 15, while 1.5 gives 25.
float Math::DeNormalizeValueInRange(float a, float min, float max) { return min + a * (max - min); }

bool Math::IsInRange(float a, float min, float max) { return a >= min && a <= max; }

void Math::ToPIRange(float& angle) {
    if (angle < -engine::Mathf::PI) angle += 2.0f * engine::Mathf::PI;
    else if (angle > engine::Mathf::PI) angle -= 2.0f * engine::Mathf::PI;
}

float Math::ConvergeToValue(float target, float val, float timeRel, float speedPerSec) {
    const float step = timeRel * speedPerSec;
    // fmin stops overshoot: from 9 toward 10 with a step of 4 gives 10, not 13.
    if (val < target) return std::fmin(val + step, target);
    if (val > target) return std::fmax(val - step, target);
    return val;
}

}  // namespace camera
