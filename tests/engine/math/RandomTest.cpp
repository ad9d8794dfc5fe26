/*
 * Fixes the exact output of the seeded generator, then checks the properties of the ranges and
 * shapes built on it. Everything comes from one stream of 32-bit draws, so a value depends on the
 * seed and on the draws made before it. Tests therefore reseed or restore the state before
 * comparing sequences, and changing how many draws a method uses would shift the values after it.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

TEST(RandomTest, XorshiftSequenceIsFixedForASeed) {
    // Golden values of xorshift128 seeded s0 = seed, s(i+1) = s(i) * 1812433253 + 1.
    RandomGenerator g0(0);
    // Seed 0 still gives a usable state, because the + 1 makes the second word 1. Xorshift started
    // from all zeros would return zero forever.
    const std::uint32_t seq0[] = {1900725526u, 1900725046u, 559298752u, 107093222u, 556206921u};
    for (std::uint32_t v : seq0) EXPECT_EQ(g0.NextUInt(), v);
    RandomGenerator g42(42);
    // Second word: 42 * 1812433253 + 1 = 76122196627, which modulo 2^32 is 3107752595.
    EXPECT_EQ(g42.GetState(), (RandomGenerator::State{42u, 3107752595u, 1225807616u, 4076950273u}));
    const std::uint32_t seq42[] = {4076870683u, 2922739962u, 1700172395u, 2620808347u, 1864723394u};
    for (std::uint32_t v : seq42) EXPECT_EQ(g42.NextUInt(), v);
    RandomGenerator gm7(-7);
    EXPECT_EQ(gm7.NextUInt(), 2253860592u);
}

TEST(RandomTest, ValueAndRangesWithAFixedSeed) {
    RandomGenerator g(42);
    // The first raw draw is 4076870683. Its low 23 bits are 7195, and 7195 / 8388607 = 0.0008577.
    EXPECT_NEAR(g.Value(), 0.00085771094f, 1e-9f);
    EXPECT_NEAR(g.Value(), 0.41775446f, 1e-7f);
    g.InitState(42);
    const int ints[] = {3, 2, 5, 7, 4, 2, 5, 6};
    // An int range is min + raw % span: 4076870683 % 10 = 3. With 5 to 10 the span is 5, so the
    // same draw gives 5 + 3 = 8.
    for (int v : ints) EXPECT_EQ(g.Range(0, 10), v);
    g.InitState(42);
    const int ints2[] = {8, 7, 5, 7, 9, 7, 5, 6};
    for (int v : ints2) EXPECT_EQ(g.Range(5, 10), v);
}

TEST(RandomTest, IntRangeExcludesTheTop) {
    RandomGenerator g(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = g.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);  // -3 .. 3 all drawn
    EXPECT_EQ(g.Range(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        // When min is above max the offset is subtracted from the first argument, so that end is
        // included and the other is not.
        int v = g.Range(10, 5);  // reversed: (5, 10]
        ASSERT_GT(v, 5);
        ASSERT_LE(v, 10);
    }
    for (int i = 0; i < 200; ++i) {
        // The span is 4294967295, which fits an unsigned 32-bit value but overflows a signed
        // subtraction.
        int v = g.Range(-2147483647 - 1, 2147483647);
        ASSERT_LT(v, 2147483647);
    }
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    RandomGenerator g(3);
    // Started on the wrong sides of the range so that the first draw replaces both.
    float lo = 10, hi = -10;
    for (int i = 0; i < 5000; ++i) {
        float v = g.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        float u = g.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lo = Mathf::Min(lo, v);
        hi = Mathf::Max(hi, v);
    }
    EXPECT_LT(lo, -1.99f);
    EXPECT_GT(hi, 2.99f);
    // The ends themselves: Value() is (raw & 0x7FFFFF) / 0x7FFFFF, so 0 and 1 are both reachable, and
    // Range maps them exactly onto min and max.
    EXPECT_EQ(g.Range(1.5f, 1.5f), 1.5f);
    RandomGenerator::State s = g.GetState();
    for (int i = 0; i < 100000; ++i) {
        RandomGenerator probe(i);
        std::uint32_t raw = probe.NextUInt() & 0x7FFFFFu;
        if (raw == 0 || raw == 0x7FFFFFu) {
            // The probe has used up its first draw, so a fresh generator with the same seed is
            // needed for Range to receive that raw value.
            RandomGenerator again(i);
            EXPECT_EQ(again.Range(0.1f, 0.7f), raw == 0 ? 0.1f : 0.7f);
        }
    }
    g.SetState(s);
}

TEST(RandomTest, GeometricHelpers) {
    RandomGenerator g(11);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_LE(g.InsideUnitSphere().Magnitude(), 1.0f + 1e-6f);
        ASSERT_LE(g.InsideUnitCircle().Magnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(g.OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        Quaternion q = g.RotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    Color c = g.ColorHSV(0, 1, 1, 1, 1, 1, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    // Only hue varies. With saturation and value held at 1 the largest channel is 1 for any hue.
    EXPECT_FLOAT_EQ(c.MaxColorComponent(), 1.0f);
}

TEST(RandomTest, StateRestoresTheSequenceAndGeneratorsAreSeparate) {
    Random::InitState(99);
    RandomGenerator::State s = Random::GetState();
    float a = Random::Value();
    int b = Random::Range(0, 100);
    Vector3 c = Random::InsideUnitSphere();
    Random::SetState(s);
    // The draws must repeat in the order they were first made, since each one advances the shared
    // state.
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0, 100), b);
    EXPECT_TRUE(Random::InsideUnitSphere().Equals(c));

    // A generator of its own does not move the global stream.
    Random::InitState(99);
    RandomGenerator own(99);
    float fromOwn = own.Value();
    own.Value();
    EXPECT_EQ(Random::Value(), fromOwn);
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), RandomGenerator(99).Range(0.0f, 1.0f));
}

TEST(RandomTest, DefaultSeedIsFixed) {
    EXPECT_EQ(RandomGenerator().GetState(), RandomGenerator(RandomGenerator::kDefaultSeed).GetState());
    // Same number as the first golden value for seed 0.
    EXPECT_EQ(RandomGenerator().NextUInt(), 1900725526u);
}
