// Expected values computed from the smoothing formula in double precision.
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

using namespace engine;

namespace {
// One call and its outcome: the first six fields are arguments, the last two the expected position
// and velocity. Velocity appears on both sides because the function reads it and writes it back.
struct StepCase {
    float current, target, velocity, smoothTime, maxSpeed, dt;
    float result, newVelocity;
};
}  // namespace

TEST(SmoothDampTest, StepValuesFollowTheFormula) {
    const float inf = Mathf::Infinity;
    // First row traced: omega = 2 / 0.3 = 6.667, x = omega * 0.02 = 0.1333, decay = 1 / (1 + x +
    // 0.48x^2 + 0.235x^3) = 0.8753. The position is 10 - (10 + 1.3333) * 0.8753 = 0.0796 and the
    // velocity 6.667 * 1.3333 * 0.8753 = 7.781.
    const StepCase cases[] = {
        {0, 10, 0, 0.3f, inf, 0.02f, 0.0795709187f, 7.78072869f},
        {0, 10, 0, 1.0f, inf, 0.1f, 0.172634062f, 3.27578865f},
        {5, -5, 2, 0.5f, inf, 1.0f / 60.0f, 5.01057538f, -0.748454234f},
        {0, 10, 0, 0.0f, inf, 0.02f, 9.99973474f, 5.29198494f},  // smoothTime raised to 0.0001
        {0, 10, 0, 0.3f, 5, 0.1f, 0.217705167f, 3.41945289f},    // speed limit: chases current + 1.5
        {0, 100, 0, 1.0f, 10, 0.5f, 2.6335175f, 7.3664825f},
        {9.99f, 10, 50, 0.3f, inf, 0.1f, 10.0f, 0.0f},  // passes the target: snaps, velocity 0
        {3, 3, 0, 0.2f, inf, 0.02f, 3.0f, 0.0f},
    };
    for (const StepCase& c : cases) {
        // A copy is needed because the call overwrites it and the table is const.
        float v = c.velocity;
        float r = Mathf::SmoothDamp(c.current, c.target, v, c.smoothTime, c.maxSpeed, c.dt);
        // The tolerance grows with the expected value but never drops below that for 1, since a
        // purely relative one would be zero for an expected 0.
        EXPECT_NEAR(r, c.result, 2e-5f * Mathf::Max(1.0f, Mathf::Abs(c.result))) << c.current << "->" << c.target;
        EXPECT_NEAR(v, c.newVelocity, 2e-4f * Mathf::Max(1.0f, Mathf::Abs(c.newVelocity))) << c.current << "->" << c.target;
    }
}

TEST(SmoothDampTest, SequenceOfSteps) {
    const float expected[5][2] = {{0.0615615616f, 2.14500215f},
                                  {0.191224457f, 2.87564638f},
                                  {0.337393124f, 2.89137546f},
                                  {0.475090591f, 2.5841694f},
                                  {0.594014973f, 2.16525348f}};
    // Both carry over from step to step. Resetting velocity between calls would lose the
    // acceleration seen in the first three rows.
    float current = 0, velocity = 0;
    for (const auto& e : expected) {
        current = Mathf::SmoothDamp(current, 1.0f, velocity, 0.25f, Mathf::Infinity, 0.05f);
        EXPECT_NEAR(current, e[0], 1e-5f);
        EXPECT_NEAR(velocity, e[1], 1e-4f);
    }
}

// Compared exactly: with no time passed the state must not drift, and the angle must stay 350
// without being rewrapped.
TEST(SmoothDampTest, ZeroOrNegativeDeltaTimeKeepsCurrentAndVelocity) {
    for (float dt : {0.0f, -0.016f}) {
        float v = 3.5f;
        EXPECT_EQ(Mathf::SmoothDamp(2.0f, 10.0f, v, 0.3f, Mathf::Infinity, dt), 2.0f);
        EXPECT_EQ(v, 3.5f);
        float av = -1.0f;
        EXPECT_EQ(Mathf::SmoothDampAngle(350.0f, 10.0f, av, 0.3f, Mathf::Infinity, dt), 350.0f);
        EXPECT_EQ(av, -1.0f);
        Vector3 vel{1, 2, 3};
        Vector3 r = Vector3::SmoothDamp({1, 1, 1}, {5, 5, 5}, vel, 0.3f, Mathf::Infinity, dt);
        EXPECT_TRUE(r.Equals({1, 1, 1}));
        EXPECT_TRUE(vel.Equals({1, 2, 3}));
    }
}

TEST(SmoothDampTest, AngleTakesTheShortWayRound) {
    float v = 0;
    // The difference from 350 to 10 wraps to +20, so the effective target is 370 and not 340
    // degrees back.
    float r = Mathf::SmoothDampAngle(350.0f, 10.0f, v, 0.3f, Mathf::Infinity, 0.02f);
    // Same as SmoothDamp(350, 370): twice the first row of the table.
    EXPECT_NEAR(r, 350.159141837f, 2e-4f);
    EXPECT_NEAR(v, 15.5614574f, 1e-3f);
}

TEST(SmoothDampTest, VectorIsComponentByComponentWithThePerComponentSpeedLimit) {
    Vector3 vel;
    // The limit is 5 * 0.3 = 1.5 per component. Applied to the length instead, it would leave 1.5
    // / sqrt(2) = 1.06 for x and y.
    Vector3 r = Vector3::SmoothDamp({0, 0, 0}, {10, 10, 0}, vel, 0.3f, 5.0f, 0.1f);
    // Each component as the scalar row {0, 10, 0, 0.3, 5, 0.1}; a limit on the vector's length would
    // give less.
    EXPECT_NEAR(r.x, 0.217705167f, 1e-5f);
    EXPECT_NEAR(r.y, 0.217705167f, 1e-5f);
    // Already at its target with no velocity, so this component must not move at all.
    EXPECT_EQ(r.z, 0.0f);
    EXPECT_NEAR(vel.x, 3.41945289f, 1e-4f);
    EXPECT_NEAR(vel.y, 3.41945289f, 1e-4f);
    EXPECT_EQ(vel.z, 0.0f);

    Vector3 vel2;
    Vector3 r2 = Mathf::SmoothDamp(Vector3{0, 5, -5}, Vector3{10, 5, 0}, vel2, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(r2.x, 0.0795709187f, 1e-5f);
    EXPECT_EQ(r2.y, 5.0f);
    // The distance is 5, half that of the first table row, so the step is half as well, measured
    // from -5.
    EXPECT_NEAR(r2.z, -5.0f + 0.0397854594f, 1e-5f);

    Vector2 vel3;
    Vector2 r3 = Vector2::SmoothDamp({0, 0}, {10, 0}, vel3, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(r3.x, 0.0795709187f, 1e-5f);
}

TEST(SmoothDampTest, ConvergesWithoutOvershoot) {
    float current = 0, v = 0;
    for (int i = 0; i < 600; ++i) {
        current = Mathf::SmoothDamp(current, 1.0f, v, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
        // Reaching the target is allowed, passing it is not. The 600 steps cover 10 seconds, fifty
        // times the smoothing time, so the final value has settled.
        ASSERT_LE(current, 1.0f);
    }
    EXPECT_NEAR(current, 1.0f, 1e-4f);
}
