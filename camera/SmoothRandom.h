#pragma once
#include <array>
#include <memory>

#include "engine/math/Vector3.h"

// Smooth pseudo-random values for the camera shakes: a fractal sum of 2D gradient noise sampled
// along the game time. The gradient tables come from a seeded generator, so a run is repeatable
// under a seed (SmoothRandom::Reseed) instead of depending on the clock.

// Classic 2D/3D gradient noise over a 256-entry lattice (results roughly in [-1, 1]).
class Perlin {
public:
    static constexpr int B = 256;
    static constexpr int BM = 255;
    static constexpr int N = 4096;

    explicit Perlin(int seed = 0);

    float Noise(float arg) const;
    float Noise(float x, float y) const;
    float Noise(float x, float y, float z) const;

private:
    std::array<int, 2 * B + 2> p{};
    std::array<float, 2 * B + 2> g1{};
    std::array<std::array<float, 2>, 2 * B + 2> g2{};
    std::array<std::array<float, 3>, 2 * B + 2> g3{};
};

// Sums of octaves of Perlin noise. Every octave carries the same weight lacunarity^-H.
class FractalNoise {
public:
    FractalNoise(float H, float lacunarity, float octaves);
    FractalNoise(float H, float lacunarity, float octaves, std::shared_ptr<Perlin> noise);

    float HybridMultifractal(float x, float y, float offset) const;
    float RidgedMultifractal(float x, float y, float offset, float gain) const;
    float BrownianMotion(float x, float y) const;

    const std::array<float, 32>& Weights() const { return m_Exponent; }
    int WholeOctaves() const { return m_IntOctaves; }

private:
    std::array<float, 32> m_Exponent{};  // m_IntOctaves + 1 used
    int m_IntOctaves = 0;
    float m_Lacunarity = 2;
    std::shared_ptr<Perlin> m_Noise;
    float m_Octaves = 0;
};

class SmoothRandom {
public:
    // Three smooth values drifting with the game time at a rate proportional to speed (the shakes
    // use them as degrees); the same within one frame, constant for speed 0.
    static engine::Vector3 GetVector3(float speed);
    static float Get(float speed);
    // Rebuilds the shared noise from a seed (the default seed is 0).
    static void Reseed(int seed);

private:
    static FractalNoise& Noise();
};
