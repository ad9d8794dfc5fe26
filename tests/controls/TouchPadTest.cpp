/*
 * Checks how a touch pad turns finger movement into two look axes in each of its control styles,
 * and what becomes of the axes once the pad is disabled. The fixture sets the axis names while
 * activation is held, since the pad registers its axes under them when it is enabled. Each test
 * then moves a scripted finger and reads Controls after every step.
 */
#include "controls/TouchPad.h"

#include "controls/Controls.h"
#include "tests/controls/HudFixture.h"

namespace {
using controls_test::Vector2;

class TouchPadTest : public controls_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        world().HoldActivation();
        area = Element("LookPad", {1400, 540}, {1000, 1000});
        pad = area->gameObject().AddComponent<TouchPad>();
        pad->HorizontalAxisName = "Horizontal_R";
        pad->VerticalAxisName = "Vertical_R";
        world().ReleaseActivation();
        Frames(1);
    }
    engine::RectTransform* area = nullptr;
    TouchPad* pad = nullptr;
};

TEST_F(TouchPadTest, TheLookStyleWritesEachFramesMovementOverTheLargerSide) {
    Down({1400, 500});
    EXPECT_EQ(Controls::GetAxis("Horizontal_R"), 0);
    MoveTo({1454, 500});
    // Both axes divide by 1920, the larger side, so 54 px give 0.028125 across or down and equal
    // travel turns the view equally.
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal_R"), 54.0f / 1920.0f);
    EXPECT_EQ(Controls::GetAxis("Vertical_R"), 0);
    Frames(1);  // the finger rests
    EXPECT_EQ(Controls::GetAxis("Horizontal_R"), 0);
    MoveTo({1454, 446});
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical_R"), -54.0f / 1920.0f);
    Up({1454, 446});
    EXPECT_EQ(Controls::GetAxis("Vertical_R"), 0);
}

TEST_F(TouchPadTest, StylesAndSensitivity) {
    struct Case {
        ControlStyle style;
        // Sensitivity 2 scales each style. Relative sees (20, 20) from the start, length 28.28, so
        // 0.7071 x 2 = 1.41421 on both axes; Look sees the last 20 px, 20 x 2 / 1920.
        Vector2 expected;  // after down at (1400, 500) and moves to (1420, 500) then (1420, 520)
    } cases[] = {
        {ControlStyle::Swipe, {0, 2}},                      // direction of the last move
        {ControlStyle::Relative, {1.41421f, 1.41421f}},     // direction from where it went down
        {ControlStyle::Look, {0, 40.0f / 1920.0f}},
    };
    for (const auto& c : cases) {
        pad->ControlType = c.style;
        pad->Sensitivity = 2;
        Down({1400, 500});
        MoveTo({1420, 500});
        MoveTo({1420, 520});
        EXPECT_NEAR(Controls::GetAxis("Horizontal_R"), c.expected.x, 1e-4f) << static_cast<int>(c.style);
        EXPECT_NEAR(Controls::GetAxis("Vertical_R"), c.expected.y, 1e-4f) << static_cast<int>(c.style);
        Up({1420, 520});
    }
}

TEST_F(TouchPadTest, ADisabledPadRemovesItsAxes) {
    Down({1400, 500});
    MoveTo({1500, 500});
    pad->SetEnabled(false);
    EXPECT_FALSE(engine::VirtualInput::AxisExists("Horizontal_R"));
    // Reading an axis that no longer exists answers 0, so the last movement does not linger.
    EXPECT_EQ(Controls::GetAxis("Horizontal_R"), 0);
}

}  // namespace
