#pragma once
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// A pseudo-random stream of its own (xorshift128, 32-bit output). The integer sequence for a seed is the
// same on every platform; float results use only exact integer-to-float steps, and the geometric
// helpers add sin/cos/sqrt/cbrt of the platform's maths library.
class RandomGenerator {
   public:
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };

    static constexpr int kDefaultSeed = 0;

    explicit RandomGenerator(int seed = kDefaultSeed) { InitState(seed); }

    // s0 = seed, s(i+1) = s(i) * 1812433253 + 1.
    void InitState(int seed);
    State GetState() const { return state_; }
    void SetState(const State& state) { state_ = state; }

    // The next raw 32-bit output.
    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included (23-bit resolution).
    float Value();
    // min <= result < max (min when min == max; with min > max, max < result <= min).
    int Range(int min, int max);
    // Between min and max, both ends included.
    float Range(float min, float max);
    // Uniform in the ball of radius 1 / on the sphere of radius 1 / in the disc of radius 1.
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Vector2 InsideUnitCircle();
    // Uniformly distributed rotation (Shoemake's method).
    Quaternion RotationUniform();
    Quaternion Rotation() { return RotationUniform(); }
    // Hue, saturation, value and alpha each uniform between their limits (HSV to RGB, alpha set).
    Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0, float saturationMax = 1,
                   float valueMin = 0, float valueMax = 1, float alphaMin = 1, float alphaMax = 1);

   private:
    State state_;
};

// The engine's global generator (main thread only). Its default seed is fixed
// (RandomGenerator::kDefaultSeed), so runs are deterministic unless InitState is called.
class Random {
   public:
    static RandomGenerator& Global();

    static void InitState(int seed) { Global().InitState(seed); }
    static RandomGenerator::State GetState() { return Global().GetState(); }
    static void SetState(const RandomGenerator::State& s) { Global().SetState(s); }
    static float Value() { return Global().Value(); }
    static int Range(int min, int max) { return Global().Range(min, max); }
    static float Range(float min, float max) { return Global().Range(min, max); }
    static Vector3 InsideUnitSphere() { return Global().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Global().OnUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Global().InsideUnitCircle(); }
    static Quaternion RotationUniform() { return Global().RotationUniform(); }
    static Quaternion Rotation() { return Global().Rotation(); }
    static Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0, float saturationMax = 1,
                          float valueMin = 0, float valueMax = 1, float alphaMin = 1, float alphaMax = 1) {
        return Global().ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, alphaMin, alphaMax);
    }
};

}  // namespace engine
