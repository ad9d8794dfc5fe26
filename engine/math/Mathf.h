#pragma once
// Scalar helpers and constants of the engine (docs/math.md).
//
// `Mathf` is a namespace, not a class, so other engine libraries may add overloads to it (the engine
// core adds the SmoothDamp overloads that read the frame's delta time).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;
// The engine's float epsilon: the smallest positive (denormal) float, 1.401298e-45. Not FLT_EPSILON.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

inline float Abs(float f) { return std::fabs(f); }
inline int Abs(int v) { return v < 0 ? -v : v; }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
inline float Sqrt(float f) { return std::sqrt(f); }
inline float Pow(float f, float p) { return std::pow(f, p); }
inline float Exp(float p) { return std::exp(p); }
inline float Log(float f) { return std::log(f); }
inline float Log(float f, float base) { return std::log(f) / std::log(base); }
inline float Log10(float f) { return std::log10(f); }
inline float Sin(float f) { return std::sin(f); }
inline float Cos(float f) { return std::cos(f); }
inline float Tan(float f) { return std::tan(f); }
inline float Asin(float f) { return std::asin(f); }
inline float Acos(float f) { return std::acos(f); }
inline float Atan(float f) { return std::atan(f); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

// Rounds half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), independent of the FPU rounding mode.
inline double RoundHalfToEven(double v) {
    double fl = std::floor(v);
    double diff = v - fl;
    if (diff > 0.5) return fl + 1.0;
    if (diff < 0.5) return fl;
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}
inline float Round(float f) { return static_cast<float>(RoundHalfToEven(f)); }
inline int RoundToInt(float f) { return static_cast<int>(RoundHalfToEven(f)); }

// 1 for zero and positive values (also -0), -1 for negative ones.
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

inline float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The t for which Lerp(a, b, t) == value, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// t wrapped into [0, length].
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// t bounced back and forth between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Shortest difference target - current in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
inline float LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}

inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    target = current + delta;
    return MoveTowards(current, target, maxDelta);
}

// Hermite ease between from and to (t clamped).
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// |b - a| < max(1e-6 * max(|a|, |b|), Epsilon * 8).
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

inline bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
inline int NextPowerOfTwo(int value) {
    if (value <= 1) return 1;
    std::uint32_t v = static_cast<std::uint32_t>(value - 1);
    v |= v >> 1; v |= v >> 2; v |= v >> 4; v |= v >> 8; v |= v >> 16;
    return static_cast<int>(v + 1);
}
inline int ClosestPowerOfTwo(int value) {
    int next = NextPowerOfTwo(value);
    int prev = next >> 1;
    if (prev == 0) return next;
    return (next - value) <= (value - prev) ? next : prev;
}

inline float Gamma(float value, float absmax, float gamma) {
    bool negative = value < 0.0f;
    float absval = std::fabs(value);
    if (absval > absmax) return negative ? -absval : absval;
    float result = std::pow(absval / absmax, gamma) * absmax;
    return negative ? -result : result;
}
inline float GammaToLinearSpace(float v) {
    if (v <= 0.04045f) return v / 12.92f;
    if (v < 1.0f) return std::pow((v + 0.055f) / 1.055f, 2.4f);
    return std::pow(v, 2.2f);
}
inline float LinearToGammaSpace(float v) {
    if (v <= 0.0f) return 0.0f;
    if (v <= 0.0031308f) return 12.92f * v;
    if (v < 1.0f) return 1.055f * std::pow(v, 0.4166667f) - 0.055f;
    return std::pow(v, 0.45454545f);
}

// Critically damped smoothing step:
//   s = max(0.0001, smoothTime); w = 2 / s; x = w dt; e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3);
//   c = current - target, limited to +-maxSpeed * s (the target the spring chases is current - c);
//   temp = (velocity + w c) dt; velocity = (velocity - w temp) e; result = (current - c) + (c + temp) e;
//   when the result passes the target it becomes the target and velocity = (result - target) / dt.
// Mend: deltaTime <= 0 returns current and leaves the velocity unchanged.
// Pass Mathf::Infinity as maxSpeed for "no speed limit" (the explicit deltaTime comes after it; the
// engine core adds the overloads that read the frame delta).
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = (result - originalTarget) / deltaTime;
    }
    return result;
}

// SmoothDamp toward the nearest equivalent of target (target = current + DeltaAngle(current, target)).
// The result is not wrapped into [0, 360).
inline float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

// 2D gradient noise (improved Perlin noise on a 256 lattice), values in [0, 1]; 0.5 at lattice points.
float PerlinNoise(float x, float y);

}  // namespace engine::Mathf
