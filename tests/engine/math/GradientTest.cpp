/*
 * Checks gradients that map a time to a colour. Colour keys and alpha keys are separate lists,
 * each sorted by time and evaluated by itself, and the two results are joined into one colour.
 * Outside the keys, the nearest end key holds.
 */
#include "engine/math/Gradient.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Compares channel by channel, so a failure names the channel and prints both colours.
void ExpectColorNear(const Color& a, const Color& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.r, b.r, tol) << a << " vs " << b;
    EXPECT_NEAR(a.g, b.g, tol) << a << " vs " << b;
    EXPECT_NEAR(a.b, b.b, tol) << a << " vs " << b;
    EXPECT_NEAR(a.a, b.a, tol) << a << " vs " << b;
}
}  // namespace

TEST(GradientTest, DefaultIsOpaqueWhite) {
    Gradient g;
    ExpectColorNear(g.Evaluate(0.3f), Color::White());
    EXPECT_EQ(g.ColorKeys().size(), 2u);
    EXPECT_EQ(g.AlphaKeys().size(), 2u);
}

TEST(GradientTest, BlendsColourAndAlphaSeparately) {
    // The alpha track ends at 0.5, halfway along the colour track. At t = 0.25, colour is a
    // quarter of the way to blue while alpha is already down to 0.5.
    Gradient g({{Color::Red(), 0.0f}, {Color::Blue(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
    struct Case { float t; Color c; };
    const Case cases[] = {
        {0.0f, {1, 0, 0, 1}},       {0.25f, {0.75f, 0, 0.25f, 0.5f}}, {0.5f, {0.5f, 0, 0.5f, 0}},
        {1.0f, {0, 0, 1, 0}},       {-1.0f, {1, 0, 0, 1}},            {2.0f, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) ExpectColorNear(g.Evaluate(c.t), c.c);
}

TEST(GradientTest, EndKeysHoldAndKeysAreSorted) {
    Gradient g({{Color::Blue(), 0.8f}, {Color::Green(), 0.2f}}, {{0.5f, 0.4f}});
    ExpectColorNear(g.Evaluate(0.0f), {0, 1, 0, 0.5f});
    // t = 0.5 lies midway between the keys at 0.2 and 0.8, so green and blue mix equally. The lone
    // alpha key gives 0.5 throughout.
    ExpectColorNear(g.Evaluate(0.5f), {0, 0.5f, 0.5f, 0.5f});
    ExpectColorNear(g.Evaluate(1.0f), {0, 0, 1, 0.5f});
    EXPECT_EQ(g.ColorKeys()[0].time, 0.2f);
}

TEST(GradientTest, FixedModeTakesTheNextKey) {
    Gradient g({{Color::Red(), 0.0f}, {Color::Green(), 0.5f}, {Color::Blue(), 1.0f}}, {{1.0f, 0.0f}});
    g.mode = GradientMode::Fixed;
    ExpectColorNear(g.Evaluate(0.0f), Color::Red());
    ExpectColorNear(g.Evaluate(0.3f), Color::Green());
    // A key's own time still belongs to that key, and the next colour starts just after it.
    ExpectColorNear(g.Evaluate(0.5f), Color::Green());
    ExpectColorNear(g.Evaluate(0.51f), Color::Blue());
}

TEST(GradientTest, EmptyKeyListsReadWhiteAndOpaque) {
    Gradient g({}, {});
    ExpectColorNear(g.Evaluate(0.5f), Color::White());
}
