/*
 * Produces a repeatable stream of numbers from four 32-bit words and shapes it into ranges,
 * points, rotations and colours. The samplers draw through NextUInt, mostly by way of Value, so
 * the number and order of draws decide what later calls return. Global builds its shared generator
 * on first use.
 */
#include "engine/math/Random.h"

#include <cmath>

namespace engine {

void RandomGenerator::InitState(int seed) {
    std::uint32_t s = static_cast<std::uint32_t>(seed);
    state_.s0 = s;
    // The + 1 keeps the state from being all zero, which xorshift could never leave: seed 0 gives
    // s1 = 1.
    state_.s1 = state_.s0 * 1812433253u + 1u;
    state_.s2 = state_.s1 * 1812433253u + 1u;
    state_.s3 = state_.s2 * 1812433253u + 1u;
}

std::uint32_t RandomGenerator::NextUInt() {
    // Must be taken before the shift below overwrites s0.
    std::uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

float RandomGenerator::Value() {
    // 23 bits fit a float exactly, and the largest value, 8388607, maps to 1.
    return static_cast<float>(NextUInt() & 0x007FFFFFu) * (1.0f / 8388607.0f);
}

int RandomGenerator::Range(int min, int max) {
    // Equal limits use no draw and would otherwise mean a modulo by zero.
    if (min == max) return min;
    if (min < max) {
        // The subtraction is done in 64 bits because max - min can overflow int.
        std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(static_cast<std::int64_t>(min) + NextUInt() % span);
    }
    // Counts down from min: Range(5, 2) has span 3 and yields 5, 4 or 3.
    std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
    return static_cast<int>(static_cast<std::int64_t>(min) - NextUInt() % span);
}

float RandomGenerator::Range(float min, float max) {
    float t = Value();
    float r = (1.0f - t) * min + t * max;  // exactly min at t = 0 and max at t = 1
    float lo = Mathf::Min(min, max), hi = Mathf::Max(min, max);
    return Mathf::Clamp(r, lo, hi);
}

Vector3 RandomGenerator::OnUnitSphere() {
    // Equal slices of height cover equal areas of a sphere, so a uniform z spreads the points
    // evenly.
    float z = Value() * 2.0f - 1.0f;
    float a = Value() * 2.0f * Mathf::PI;
    float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 RandomGenerator::InsideUnitSphere() {
    Vector3 v = OnUnitSphere();
    // Volume grows with the cube of the radius; a draw of 0.125 gives radius 0.5.
    return v * std::cbrt(Value());
}

Vector2 RandomGenerator::InsideUnitCircle() {
    float a = Value() * 2.0f * Mathf::PI;
    // Area grows with the square of the radius, hence the root.
    float r = std::sqrt(Value());
    return {r * std::cos(a), r * std::sin(a)};
}

Quaternion RandomGenerator::RotationUniform() {
    float u1 = Value(), u2 = Value(), u3 = Value();
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    float t2 = 2.0f * Mathf::PI * u2, t3 = 2.0f * Mathf::PI * u3;
    return Quaternion::Normalize(Quaternion{a * std::sin(t2), a * std::cos(t2), b * std::sin(t3), b * std::cos(t3)});
}

Color RandomGenerator::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                                float valueMax, float alphaMin, float alphaMax) {
    float h = Mathf::Lerp(hueMin, hueMax, Value());
    float s = Mathf::Lerp(saturationMin, saturationMax, Value());
    float v = Mathf::Lerp(valueMin, valueMax, Value());
    Color c = Color::HSVToRGB(h, s, v, true);
    c.a = Mathf::Lerp(alphaMin, alphaMax, Value());
    return c;
}

RandomGenerator& Random::Global() {
    static RandomGenerator generator(RandomGenerator::kDefaultSeed);
    return generator;
}

}  // namespace engine
