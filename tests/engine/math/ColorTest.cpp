/*
 * Checks float colours, their conversion to HSV and to bytes, and 2D rectangles. Colour arithmetic
 * works on all four channels and leaves results unclamped, whereas converting to bytes limits each
 * channel to 0..255. Rectangles are a corner plus a size, with their maximum edges derived from
 * the two.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include "engine/math/Rect.h"

using namespace engine;

TEST(ColorTest, ConstructionAndConstants) {
    Color d;
    EXPECT_TRUE(d.Equals({0, 0, 0, 0}));
    // Leaving out alpha gives an opaque colour, while the default constructor gives alpha 0.
    EXPECT_TRUE(Color(0.1f, 0.2f, 0.3f).Equals({0.1f, 0.2f, 0.3f, 1}));
    EXPECT_TRUE(Color::Yellow().Equals({1, 0.92156863f, 0.015686275f, 1}));
    EXPECT_TRUE(Color::Clear().Equals({0, 0, 0, 0}));
    EXPECT_TRUE(Color::Gray().Equals(Color::Grey()));
}

TEST(ColorTest, LerpAndArithmetic) {
    EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 2.0f) == Color::White());
    // Without the clamp, t = 2 runs past the end colour: 0 + 0.5 * 2 reaches white.
    EXPECT_TRUE(Color::LerpUnclamped(Color::Black(), Color(0.5f, 0.5f, 0.5f, 1), 2.0f) == Color::White());
    // Scaling affects alpha as well, and the sum below reaches alpha 2 because two opaque colours
    // are added.
    EXPECT_TRUE((Color::Red() * 0.5f).Equals({0.5f, 0, 0, 0.5f}));
    EXPECT_TRUE((Color(0.5f, 1, 1, 1) * Color(0.5f, 0.5f, 1, 0.5f)).Equals({0.25f, 0.5f, 1, 0.5f}));
    EXPECT_TRUE((Color::Red() + Color::Blue()).Equals({1, 0, 1, 2}));
    EXPECT_FLOAT_EQ(Color(1, 1, 1).Grayscale(), 1.0f);
}

TEST(ColorTest, HsvAndColor32) {
    EXPECT_TRUE(Color::HSVToRGB(0, 1, 1) == Color::Red());
    EXPECT_TRUE(Color::HSVToRGB(1.0f / 3.0f, 1, 1) == Color::Green());
    // Hue 0.5 is cyan. Half saturation lifts the missing red channel to 0.5.
    EXPECT_TRUE(Color::HSVToRGB(0.5f, 0.5f, 1) == Color(0.5f, 1, 1));
    float h, s, v;
    Color::RGBToHSV({0.5f, 1, 1}, h, s, v);
    EXPECT_NEAR(h, 0.5f, 1e-5f);
    EXPECT_NEAR(s, 0.5f, 1e-5f);
    EXPECT_NEAR(v, 1.0f, 1e-5f);
    // Alpha 2 is out of range and must saturate at 255 instead of wrapping round.
    Color32 c = Color(1, 0.5f, 0, 2);
    EXPECT_EQ(c, Color32(255, 128, 0, 255));  // 127.5 rounds half to even: 128
    Color back = Color32(255, 0, 51, 255);
    // 51 / 255 = 0.2, so this byte converts back without a visible rounding error.
    EXPECT_TRUE(back == Color(1, 0, 0.2f, 1));
}

TEST(RectTest, EdgesContainsOverlaps) {
    Rect r(1, 2, 3, 4);
    EXPECT_EQ(r.XMax(), 4.0f);
    EXPECT_EQ(r.YMax(), 6.0f);
    EXPECT_TRUE(r.Center().Equals({2.5f, 4}));
    EXPECT_TRUE(r.Contains({1, 2}));
    EXPECT_FALSE(r.Contains({4, 3}));  // the maximum edge is outside
    EXPECT_TRUE(r.Contains({3.99f, 5.99f}));
    EXPECT_TRUE(r.Overlaps(Rect(3, 5, 2, 2)));
    EXPECT_FALSE(r.Overlaps(Rect(4, 2, 1, 1)));  // touching only
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), r);
    // With negative sizes this covers the same area as r. Contains only accepts points in it when
    // the second argument allows inverted rectangles.
    Rect n(4, 6, -3, -4);
    EXPECT_FALSE(n.Contains({2, 3}));
    EXPECT_TRUE(n.Contains({2, 3}, true));
    Rect s = r;
    // Moving the minimum edge keeps the maximum at 4, so the width grows from 3 to 4.
    s.SetXMin(0);
    EXPECT_EQ(s.width, 4.0f);
    EXPECT_EQ(s.XMax(), 4.0f);
    EXPECT_TRUE(Rect::NormalizedToPoint(r, {0.5f, 0.5f}).Equals({2.5f, 4}));
    EXPECT_TRUE(Rect::PointToNormalized(r, {2.5f, 4}).Equals({0.5f, 0.5f}));
}
