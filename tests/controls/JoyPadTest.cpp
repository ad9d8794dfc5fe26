/*
 * Checks how an aim pad turns a finger's offset from its base into axis values, first by calling
 * the value function directly and then by moving a scripted finger over a HUD. The fixture places
 * a base and a thumb side by side under the pad's area and sets the pad's fields while activation
 * is held. The finger tests then read the result through Controls, under the axis names given to
 * the pad.
 */
#include "controls/JoyPad.h"

#include "controls/Controls.h"
#include "tests/controls/HudFixture.h"

namespace {
using controls_test::Vector2;

TEST(JoyPadValueTest, TheDeadZoneThenMinusOneToOne) {
    // With limit 0.2 and range 100 the first 20 are dead and the other 80 stretch over 0 to 1: 60
    // gives (60 - 20) / 80 = 0.5, and 150 is capped at 1. A limit of 1 or below 0, or a range of
    // 0, reads as 0.
    struct Case {
        float limit;
        int range;
        float offset, expected;
    } cases[] = {
        {0.2f, 100, 20, 0},     {0.2f, 100, 60, 0.5f},  {0.2f, 100, -60, -0.5f}, {0.2f, 100, 150, 1},
        {0.0f, 100, 25, 0.25f}, {1.0f, 100, 60, 0},     {-0.1f, 100, 60, 0},      {0.2f, 0, 60, 0},
    };
    for (const auto& c : cases) {
        JoyPad pad;
        pad.JoySensitivityLimit = c.limit;
        pad.MovementRange = c.range;
        const Vector2 v = pad.GetJoyValue(Vector2(c.offset, -c.offset));
        EXPECT_FLOAT_EQ(v.x, c.expected) << c.limit << " " << c.range << " " << c.offset;
        EXPECT_FLOAT_EQ(v.y, -c.expected);
    }
    // The same mapping in range units: 0.5 x 100 = 50.
    EXPECT_FLOAT_EQ(JoyPad::ClampTwoSided(60, 100, 0.2f), 50);
}

class JoyPadTest : public controls_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        world().HoldActivation();
        area = Element("AimPad", {1500, 400}, {600, 600});
        base = Element("Base", {0, 0}, {200, 200}, &area->transform(), false);
        thumb = Element("Thumb", {0, 0}, {80, 80}, &area->transform(), false);
        pad = area->gameObject().AddComponent<JoyPad>();
        pad->Base = base;
        pad->Thumb = thumb;
        pad->HorizontalAxisName = "Horizontal_R";
        pad->VerticalAxisName = "Vertical_R";
        world().ReleaseActivation();
        Frames(1);
    }
    engine::RectTransform* area = nullptr;
    engine::RectTransform* base = nullptr;
    engine::RectTransform* thumb = nullptr;
    JoyPad* pad = nullptr;
};

TEST_F(JoyPadTest, TheStickPartKeepsAimingWhileTheFingerRests) {
    pad->JoySensitivityLimit = 0.2f;
    Down({1500, 400});
    MoveTo({1560, 400});
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal_R"), 1.0f);  // swipe: the direction of the move
    Frames(1);                                                 // resting 60 off the base
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal_R"), 0.5f);
    Up({1560, 400});
    EXPECT_EQ(Controls::GetAxis("Horizontal_R"), 0);
    EXPECT_EQ(ScreenPos(*thumb), Vector2(1500, 400));
}

TEST_F(JoyPadTest, TheBaseTrailsTheThumbAndKeepsClearOfTheScreenEdge) {
    pad->UsePad = false;
    Down({1500, 400});
    MoveTo({1750, 400});
    EXPECT_EQ(ScreenPos(*base), Vector2(1650, 400));  // a range behind the thumb
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal_R"), 1.0f);
    MoveTo({1930, 400});
    // The thumb's 1930 less 100 would be 1830, but on a 1920 wide screen the base stops at 1820.
    EXPECT_EQ(ScreenPos(*base), Vector2(1820, 400));  // a range from the right edge
    MoveTo({1900, 400});
    EXPECT_EQ(ScreenPos(*base), Vector2(1820, 400));
    // 1900 - 1820 = 80 of the range of 100.
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal_R"), 0.8f);
}

}  // namespace
