/*
 * Checks keyframe curves from construction through evaluation to editing. Evaluation finds the two
 * keys around a time and blends them with a cubic Hermite segment, using the left key's out
 * tangent and the right key's in tangent. Times outside the keys first pass through the wrap mode
 * of that side. Edits must keep the keys sorted by time, which is why adding or moving a key
 * reports the index where it ended up.
 */
#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"

using namespace engine;

TEST(AnimationCurveTest, EmptyAndSingleKey) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(empty.Length(), 0);
    // With a single key there is no segment to blend, so its value holds on both sides.
    AnimationCurve one{Keyframe(1, 7)};
    EXPECT_EQ(one.Evaluate(-10), 7.0f);
    EXPECT_EQ(one.Evaluate(10), 7.0f);
}

TEST(AnimationCurveTest, LinearConstantEaseInOut) {
    struct Case { float t, linear, ease; };
    // Arguments are start time, start value, end time, end value. The slope is 10 / 2 = 5, which
    // both tangents must carry for the cubic to become a straight line.
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},   {0.5f, 2.5f, 1.5625f}, {1.0f, 5.0f, 5.0f},
        {1.5f, 7.5f, 8.4375f}, {2.0f, 10.0f, 10.0f}, {-1.0f, 0.0f, 0.0f}, {3.0f, 10.0f, 10.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(linear.Evaluate(c.t), c.linear, 1e-5f) << c.t;
        // At t = 0.5, s is 0.25, so the result is 10 * (0.1875 - 0.03125) = 1.5625.
        EXPECT_NEAR(ease.Evaluate(c.t), c.ease, 1e-5f) << c.t;  // smooth step: 10 (3 s^2 - 2 s^3)
    }
    EXPECT_EQ(linear[0].outTangent, 5.0f);
    EXPECT_EQ(linear[1].inTangent, 5.0f);
    AnimationCurve constant = AnimationCurve::Constant(0, 1, 4);
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) EXPECT_FLOAT_EQ(constant.Evaluate(t), 4.0f);
    // Equal start and end times would make the slope a division by zero, so the curve collapses to
    // one key.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).Length(), 1);
}

TEST(AnimationCurveTest, HermiteAtKeysAndBetween) {
    // k0 (0, 0, out 2), k1 (2, 1, in -1), k2 (3, 4): between k0 and k1 with dt = 2, s = t / 2:
    // value = h10(s) * 4 + h01(s) * 1 + h11(s) * -2.
    AnimationCurve c{Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0), Keyframe(3, 4, 3, 3)};
    struct Case { float t, v; };
    const Case cases[] = {
        {0.0f, 0.0f},  {2.0f, 1.0f}, {3.0f, 4.0f},  // at the keys
        {0.5f, 0.8125f},                            // s = 0.25: 0.140625*4 + 0.15625 + 0.09375
        {1.0f, 1.25f},                              // s = 0.5: 0.125*4 + 0.5 + 0.25
        {2.5f, 2.125f},                             // dt = 1, s = 0.5: 0.5*1 + 0.125*0 + 0.5*4 - 0.125*3
    };
    for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5f) << k.t;
}

TEST(AnimationCurveTest, SteppedWithInfiniteTangent) {
    // An infinite tangent marks a step: the left value holds right up to the next key's time.
    // Feeding it to the Hermite formula would not give a finite number.
    AnimationCurve c{Keyframe(0, 1, 0, Mathf::Infinity), Keyframe(1, 5, 0, 0)};
    EXPECT_EQ(c.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(c.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, WrapModes) {
    AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 10);  // length 2
    struct Case { WrapMode mode; float t, v; };
    // Times wrap relative to the first key at 1. Loop at 3.5 is 2.5 past the start, which leaves
    // 0.5 and reads at time 1.5, giving 2.5. PingPong folds the same 2.5 back to 1.5 and reads at
    // 2.5, giving 7.5.
    const Case cases[] = {
        {WrapMode::Clamp, 0.0f, 0.0f},     {WrapMode::Clamp, 4.0f, 10.0f},
        {WrapMode::ClampForever, 4.0f, 10.0f}, {WrapMode::Once, -4.0f, 0.0f},
        {WrapMode::Loop, 3.5f, 2.5f},      {WrapMode::Loop, 0.5f, 7.5f},     {WrapMode::Loop, 5.5f, 2.5f},
        {WrapMode::PingPong, 3.5f, 7.5f},  {WrapMode::PingPong, 0.5f, 2.5f}, {WrapMode::PingPong, 5.5f, 2.5f},
    };
    for (const Case& k : cases) {
        c.preWrapMode = c.postWrapMode = k.mode;
        EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-4f) << static_cast<int>(k.mode) << " t=" << k.t;
    }
    // Pre and post are independent.
    c.preWrapMode = WrapMode::Clamp;
    c.postWrapMode = WrapMode::Loop;
    EXPECT_NEAR(c.Evaluate(0.5f), 0.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(3.5f), 2.5f, 1e-5f);
}

TEST(AnimationCurveTest, KeysStaySorted) {
    AnimationCurve c{Keyframe(2, 20), Keyframe(0, 0)};
    EXPECT_EQ(c[0].time, 0.0f);
    EXPECT_EQ(c.AddKey(Keyframe(1, 10)), 1);
    EXPECT_EQ(c.AddKey(Keyframe(1, 99)), -1);  // a key already sits at t = 1
    EXPECT_EQ(c.Length(), 3);
    EXPECT_EQ(c.AddKey(3, 40), 3);
    EXPECT_FLOAT_EQ(c[3].inTangent, 20.0f);  // slope to its only neighbour
    EXPECT_EQ(c.AddKey(1.5f, 15), 2);
    EXPECT_FLOAT_EQ(c[2].inTangent, 10.0f);  // slope between its neighbours
    // Moving the first key to t = 5 puts it past the others, so it gets a new index. Indices held
    // from before a move may point at different keys.
    EXPECT_EQ(c.MoveKey(0, Keyframe(5, 1)), 4);
    EXPECT_EQ(c[4].time, 5.0f);
    c.RemoveKey(4);
    EXPECT_EQ(c.Length(), 4);
    EXPECT_THROW(c.RemoveKey(10), std::out_of_range);
}
