/*
 * Blends floats and vectors without keeping any state: small curve functions turn t into a weight,
 * and the blends mix their two ends with it. The rest are a timed ease, a length-limited step and
 * two four-point splines.
 */
#include "camera/Interpolation.h"

#include <cmath>

namespace camera {
namespace {
// The slope is 1 + 2t - 3t^2, so 1 at the start and 0 at the end. Halfway the weight is already
// 0.625: from 0 to 10 that gives 6.25.
float S2(float t) { return t + t * t - t * t * t; }
}  // namespace

float Interpolation::LerpS2(float a, float b, float t) {
    const float s = S2(t);
    return a * (1.0f - s) + b * s;
}

engine::Vector3 Interpolation::LerpS2(const engine::Vector3& a, const engine::Vector3& b, float t) {
    const float s = S2(t);
    return a * (1.0f - s) + b * s;
}

engine::Vector2 Interpolation::LerpS2(const engine::Vector2& a, const engine::Vector2& b, float t) {
    const float s = S2(t);
    return a * (1.0f - s) + b * s;
}

namespace {
float S(float t) { return t * t * (3.0f - 2.0f * t); }
// Equals 1 - S2(t), so the weight of b falls as t rises: at t = 0.5 it is 0.375.
float S3(float t) { return 1.0f - t - t * t + t * t * t; }
}  // namespace

float Interpolation::Lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

float Interpolation::LerpS(float a, float b, float t) {
    const float s = S(t);
    return a * (1.0f - s) + b * s;
}

engine::Vector2 Interpolation::LerpS(const engine::Vector2& a, const engine::Vector2& b, float t) {
    const float s = S(t);
    return a * (1.0f - s) + b * s;
}

engine::Vector3 Interpolation::LerpS(const engine::Vector3& a, const engine::Vector3& b, float t) {
    const float s = S(t);
    return a * (1.0f - s) + b * s;
}

float Interpolation::LerpS3(float a, float b, float t) {
    const float w = S3(t);
    return a * (1.0f - w) + b * w;
}

engine::Vector2 Interpolation::LerpS3(const engine::Vector2& a, const engine::Vector2& b, float t) {
    const float w = S3(t);
    return a * (1.0f - w) + b * w;
}

engine::Vector3 Interpolation::LerpS3(const engine::Vector3& a, const engine::Vector3& b, float t) {
    const float w = S3(t);
    return a * (1.0f - w) + b * w;
}

float Interpolation::LerpExpN(float a, float b, float t, float n) {
    // With n = 2 and t = 0.5 the weight is 0.25. A negative t with a fractional n gives NaN.
    const float e = std::pow(t, n);
    return b * e + a * (1.0f - e);
}

float Interpolation::EaseInOutCubic(float t, float b, float c, float d) {
    // x counts half durations, and each half has its own cubic. With b = 0, c = 10, d = 2: t = 0.5
    // gives 0.625 and t = 1.5 gives 9.375. d must not be 0.
    float x = t / (d / 2.0f);
    if (x < 1.0f) return c / 2.0f * x * x * x + b;
    x -= 2.0f;
    return c / 2.0f * (x * x * x + 2.0f) + b;
}

engine::Vector3 Interpolation::InterpolateTowards(const engine::Vector3& prev, const engine::Vector3& next, float speed,
                                                  float dt) {
    // Returns the step, not the new position; the caller adds it to prev. A gap shorter than speed
    // * dt comes back whole, so the step does not overshoot.
    return engine::Vector3::ClampMagnitude(next - prev, speed * dt);
}

engine::Vector3 Interpolation::Cubic(const engine::Vector3& y0, const engine::Vector3& y1, const engine::Vector3& y2,
                                     const engine::Vector3& y3, float t) {
    const float t2 = t * t;
    const engine::Vector3 a0 = y3 - y2 - y0 + y1;
    const engine::Vector3 a1 = y0 - y1 - a0;
    // The slope at y1 is the full y2 - y0, twice that of CatmullRom, so the two curves differ
    // between the same points.
    const engine::Vector3 a2 = y2 - y0;
    return a0 * (t * t2) + a1 * t2 + a2 * t + y1;
}

engine::Vector3 Interpolation::CatmullRom(const engine::Vector3& p0, const engine::Vector3& p1,
                                          const engine::Vector3& p2, const engine::Vector3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The slope is (p2 - p0) / 2 at p1 and (p3 - p1) / 2 at p2, so neighbouring segments that
    // share their points join without a kink.
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace camera
