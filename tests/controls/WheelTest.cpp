#include "controls/Wheel.h"

#include <cmath>

#include "controls/Controls.h"
#include "tests/controls/HudFixture.h"

namespace {
using controls_test::Vector2;

class WheelTest : public controls_test::HudTest {
protected:
    const Vector2 centre{1500, 400};

    void SetUp() override {
        HudTest::SetUp();
        world().HoldActivation();
        area = Element("WheelArea", centre, {400, 400});
        image = Element("WheelImage", {0, 0}, {200, 200}, &area->transform(), false);
        wheel = area->gameObject().AddComponent<controls::Wheel>();
        wheel->WheelImage = engine::Ref<engine::GameObject>(&image->gameObject());
        world().ReleaseActivation();
        Frames(1);
    }
    Vector2 OnRim(float degrees, float radius = 100) const {
        const float r = degrees * engine::Mathf::Deg2Rad;
        return centre + Vector2(std::cos(r), std::sin(r)) * radius;
    }
    // The finger goes down on the rim at `from` and turns to `to` in 30-degree steps.
    void Turn(float from, float to) {
        const float step = to > from ? 30.0f : -30.0f;
        for (float a = from + step; step > 0 ? a <= to : a >= to; a += step) MoveTo(OnRim(a));
    }
    float ImageAngle() const {
        const engine::Vector3 right = image->transform().Rotation() * engine::Vector3::Right();
        return std::atan2(right.y, right.x) * engine::Mathf::Rad2Deg;
    }

    engine::RectTransform* area = nullptr;
    engine::RectTransform* image = nullptr;
    controls::Wheel* wheel = nullptr;
};

TEST_F(WheelTest, OneAndAHalfTurnsCounterClockwiseReachTheStop) {
    Down(OnRim(0));
    Turn(0, 540);
    EXPECT_FLOAT_EQ(wheel->CurrentAngle(), 540);
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal"), -1.0f);  // full left, as the A key steers
    Turn(540, 630);  // further that way: held at the stop
    EXPECT_FLOAT_EQ(wheel->CurrentAngle(), 540);
    Turn(630, 600);  // back: off the stop at once
    EXPECT_FLOAT_EQ(wheel->CurrentAngle(), 510);
    Frames(2);  // the image turns in the physics steps
    EXPECT_NEAR(ImageAngle(), 150, 1e-3f);  // 510 = 360 + 150, counter-clockwise
}

TEST_F(WheelTest, ClockwiseTurnsSteerRightAndReleaseSpringsBack) {
    Down(OnRim(90));
    Turn(90, -90);
    EXPECT_FLOAT_EQ(wheel->CurrentAngle(), -180);
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal"), 180.0f / 540.0f);  // right, as the D key steers
    Up(OnRim(-90));
    EXPECT_FALSE(wheel->IsSteering());
    EXPECT_EQ(ScreenPos(*image), centre);
    // Each physics step removes min(step x smoothness, 1) of what is left.
    float expected = -180;
    for (int step = 0; step < 50; ++step) {
        const float before = wheel->CurrentAngle();
        wheel->TurnWheel();
        expected = before * (1 - 0.02f);
        EXPECT_NEAR(wheel->CurrentAngle(), expected, 1e-3f);
    }
    EXPECT_GT(wheel->CurrentAngle(), -180 * 0.4f);
    EXPECT_NEAR(Controls::GetAxis("Horizontal"), -wheel->CurrentAngle() / 540.0f, 1e-6f);
}

TEST_F(WheelTest, ATouchOffTheRimMovesTheWheelUnderTheFinger) {
    Down(centre + Vector2(180, 0));  // 80 beyond the rim
    EXPECT_EQ(ScreenPos(*image), centre + Vector2(80, 0));
    EXPECT_FLOAT_EQ(wheel->CurrentAngle(), 0);
    Up(centre + Vector2(180, 0));
    EXPECT_EQ(ScreenPos(*image), centre);
}

TEST_F(WheelTest, ATouchOnTheCentreLeavesTheAngleANumber) {
    Down(centre);
    EXPECT_FALSE(std::isnan(wheel->CurrentAngle()));
    EXPECT_FLOAT_EQ(wheel->CurrentAngle(), 0);
    MoveTo(centre + Vector2(0, 20));  // the first real direction: no jump from a made-up angle
    MoveTo(centre + Vector2(-20, 0));
    EXPECT_FALSE(std::isnan(wheel->CurrentAngle()));
    EXPECT_FLOAT_EQ(wheel->CurrentAngle(), 90);
    EXPECT_FALSE(std::isnan(Controls::GetAxis("Horizontal")));
    for (int i = 0; i < 5; ++i) wheel->TurnWheel();
    EXPECT_FALSE(std::isnan(wheel->CurrentAngle()));
}

}  // namespace
