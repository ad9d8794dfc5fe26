/*
 * Builds seeded gradient tables and sums octaves of the noise read from them into slowly varying
 * camera values. A sample finds its lattice cell and mixes the corner gradients' dot products
 * along a smooth curve; the fractal sums repeat that at changing frequency. The static entry
 * points turn game time into a sampling position and share one noise object, created on first use
 * with seed 0 and replaced on reseeding.
 */
#include "camera/SmoothRandom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace {
// The slope is 0 at both t = 0 and t = 1, so neighbouring cells join without a crease; a linear
// weight would show the lattice. SCurve(0.25) is 0.15625.
float SCurve(float t) { return t * t * (3.0f - 2.0f * t); }
float Lerp(float t, float a, float b) { return a + t * (b - a); }

struct Lattice {
    int b0, b1;
    float r0, r1;
};
// The shift by N makes t positive for v above -4096, where the cast then rounds down as the
// lattice needs. For v = -0.25, t is 4095.75, giving b0 = 255, b1 = 0, r0 = 0.75 and r1 = -0.25.
Lattice Setup(float v) {
    const float t = v + static_cast<float>(Perlin::N);
    const int it = static_cast<int>(t);
    Lattice l;
    l.b0 = it & Perlin::BM;
    l.b1 = (l.b0 + 1) & Perlin::BM;
    l.r0 = t - static_cast<float>(it);
    l.r1 = l.r0 - 1.0f;
    return l;
}

template <size_t K>
void Normalize(std::array<float, K>& v) {
    float s = 0;
    for (float c : v) s += c * c;
    s = std::sqrt(s);
    if (s <= 0) {  // a zero draw: any unit gradient serves
        v.fill(0);
        v[0] = 1;
        return;
    }
    for (float& c : v) c /= s;
}
}  // namespace

Perlin::Perlin(int seed) {
    engine::RandomGenerator rng(seed);
    auto component = [&rng] { return static_cast<float>(rng.Range(0, 2 * B) - B) / B; };
    for (int i = 0; i < B; ++i) {
        p[i] = i;
        g1[i] = component();
        for (float& c : g2[i]) c = component();
        Normalize(g2[i]);
        for (float& c : g3[i]) c = component();
        Normalize(g3[i]);
    }
    for (int i = B - 1; i > 0; --i) std::swap(p[i], p[rng.Range(0, B)]);
    // Repeats the shuffled tables past B, so a sum such as p[i] + y.b1, at most 255 + 255 = 510,
    // is a valid index without another mask.
    for (int i = 0; i < B + 2; ++i) {
        p[B + i] = p[i];
        g1[B + i] = g1[i];
        g2[B + i] = g2[i];
        g3[B + i] = g3[i];
    }
}

float Perlin::Noise(float arg) const {
    const Lattice x = Setup(arg);
    const float u = x.r0 * g1[p[x.b0]];
    const float v = x.r1 * g1[p[x.b1]];
    return Lerp(SCurve(x.r0), u, v);
}

float Perlin::Noise(float fx, float fy) const {
    const Lattice x = Setup(fx), y = Setup(fy);
    const int i = p[x.b0], j = p[x.b1];
    // Passing x through p before adding y ties a gradient to the pair of corner coordinates, not
    // just to their sum.
    const int b00 = p[i + y.b0], b10 = p[j + y.b0], b01 = p[i + y.b1], b11 = p[j + y.b1];
    const float sx = SCurve(x.r0), sy = SCurve(y.r0);
    auto at = [this](int b, float rx, float ry) { return rx * g2[b][0] + ry * g2[b][1]; };
    const float a = Lerp(sx, at(b00, x.r0, y.r0), at(b10, x.r1, y.r0));
    const float b = Lerp(sx, at(b01, x.r0, y.r1), at(b11, x.r1, y.r1));
    return Lerp(sy, a, b);
}

float Perlin::Noise(float fx, float fy, float fz) const {
    const Lattice x = Setup(fx), y = Setup(fy), z = Setup(fz);
    const int i = p[x.b0], j = p[x.b1];
    const int b00 = p[i + y.b0], b10 = p[j + y.b0], b01 = p[i + y.b1], b11 = p[j + y.b1];
    const float sx = SCurve(x.r0), sy = SCurve(y.r0), sz = SCurve(z.r0);
    auto at = [this](int b, float rx, float ry, float rz) { return rx * g3[b][0] + ry * g3[b][1] + rz * g3[b][2]; };
    auto plane = [&](int bz, float rz) {
        const float a = Lerp(sx, at(b00 + bz, x.r0, y.r0, rz), at(b10 + bz, x.r1, y.r0, rz));
        const float b = Lerp(sx, at(b01 + bz, x.r0, y.r1, rz), at(b11 + bz, x.r1, y.r1, rz));
        return Lerp(sy, a, b);
    };
    return Lerp(sz, plane(z.b0, z.r0), plane(z.b1, z.r1));
}

FractalNoise::FractalNoise(float H, float lacunarity, float octaves)
    : FractalNoise(H, lacunarity, octaves, std::make_shared<Perlin>()) {}

FractalNoise::FractalNoise(float H, float lacunarity, float octaves, std::shared_ptr<Perlin> noise)
    : m_Lacunarity(lacunarity), m_Noise(noise ? std::move(noise) : std::make_shared<Perlin>()), m_Octaves(octaves) {
    // Clamped so the weight table (and the octave loops) stay bounded whatever a caller passes.
    m_IntOctaves = std::clamp(static_cast<int>(octaves), 0, static_cast<int>(m_Exponent.size()) - 1);
    const float w = static_cast<float>(std::pow(static_cast<double>(lacunarity), -static_cast<double>(H)));
    for (int i = 0; i <= m_IntOctaves; ++i) m_Exponent[i] = w;
}

// An octave is scaled by the product of the signals before it, so low areas stay smoother than
// high ones. With weight 0.3 and signal 0.2 it adds 0.06 and hands 0.06 on as the next weight.
float FractalNoise::HybridMultifractal(float x, float y, float offset) const {
    float result = (m_Noise->Noise(x, y) + offset) * m_Exponent[0];
    float weight = result;
    x *= m_Lacunarity;
    y *= m_Lacunarity;
    int i = 1;
    for (; i < m_IntOctaves; ++i) {
        weight = std::min(weight, 1.0f);
        const float signal = (m_Noise->Noise(x, y) + offset) * m_Exponent[i];
        result += weight * signal;
        weight *= signal;
        x *= m_Lacunarity;
        y *= m_Lacunarity;
    }
    // The fractional octave: 8.36 octaves give 8 whole ones and a remainder of 0.36. k is at least
    // 1 because octave 0 was already added before the loop.
    const int k = std::max(m_IntOctaves, 1);
    const float remainder = m_Octaves - static_cast<float>(m_IntOctaves);
    result += remainder * m_Noise->Noise(x, y) * m_Exponent[std::min(k, static_cast<int>(m_Exponent.size()) - 1)];
    return result;
}

float FractalNoise::RidgedMultifractal(float x, float y, float offset, float gain) const {
    float signal = offset - std::fabs(m_Noise->Noise(x, y));
    signal *= signal;
    float result = signal;
    for (int i = 1; i < m_IntOctaves; ++i) {
        x *= m_Lacunarity;
        y *= m_Lacunarity;
        // Read before signal is overwritten, as the previous octave decides how much this one may
        // add. With offset 1, gain 2 and noise 0.5, signal is 0.25 and the weight 0.5.
        const float weight = std::clamp(signal * gain, 0.0f, 1.0f);
        signal = offset - std::fabs(m_Noise->Noise(x, y));
        signal *= signal * weight;
        result += signal * m_Exponent[i];
    }
    return result;
}

float FractalNoise::BrownianMotion(float x, float y) const {
    float value = 0;
    int i = 0;
    for (; i < m_IntOctaves; ++i) {
        value += m_Noise->Noise(x, y) * m_Exponent[i];
        x *= m_Lacunarity;
        y *= m_Lacunarity;
    }
    const float remainder = m_Octaves - static_cast<float>(m_IntOctaves);
    value += remainder * m_Noise->Noise(x, y) * m_Exponent[i];
    return value;
}

namespace {
std::unique_ptr<FractalNoise>& Shared() {
    static std::unique_ptr<FractalNoise> noise;
    return noise;
}
std::unique_ptr<FractalNoise> Make(int seed) {
    return std::make_unique<FractalNoise>(1.27f, 2.04f, 8.36f, std::make_shared<Perlin>(seed));
}
}  // namespace

FractalNoise& SmoothRandom::Noise() {
    if (!Shared()) Shared() = Make(0);
    return *Shared();
}

// Destroys the previous noise, so a reference taken from Noise() must not be kept across this
// call.
void SmoothRandom::Reseed(int seed) { Shared() = Make(seed); }

engine::Vector3 SmoothRandom::GetVector3(float speed) {
    const float t = engine::Time::GameTime() * 0.01f * speed;
    const FractalNoise& n = Noise();
    // Three fixed y values read separate rows of the same noise, so the components differ though
    // they share t.
    return {n.HybridMultifractal(t, 15.73f, 0), n.HybridMultifractal(t, 63.94f, 0), n.HybridMultifractal(t, 0.2f, 0)};
}

float SmoothRandom::Get(float speed) {
    return Noise().HybridMultifractal(engine::Time::GameTime() * 0.01f * speed * 0.01f, 15.7f, 0.65f);
}
