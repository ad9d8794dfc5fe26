#include "controls/Joystick.h"

#include <cmath>

#include "controls/Controls.h"
#include "engine/core/Log.h"
#include "engine/input/VirtualInput.h"
#include "framework/GameManager.h"
#include "tests/controls/HudFixture.h"

namespace {
using controls_test::Vector2;

class JoystickTest : public controls_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        world().HoldActivation();
        area = Element("MoveStick", {300, 300}, {500, 500});
        base = Element("Base", {0, 0}, {200, 200}, &area->transform(), false);
        thumb = Element("Thumb", {0, 0}, {80, 80}, &base->transform(), false);
        stick = area->gameObject().AddComponent<Joystick>();
        stick->Base = base;
        stick->Thumb = thumb;
        world().ReleaseActivation();
        Frames(1);
    }
    engine::RectTransform* area = nullptr;
    engine::RectTransform* base = nullptr;
    engine::RectTransform* thumb = nullptr;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, AFarDragWritesFullDeflectionWithTheThumbOnTheRim) {
    Down({300, 300});
    EXPECT_EQ(Controls::GetAxis("Horizontal"), 0);
    MoveTo({450, 300});
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(ScreenPos(*thumb), Vector2(400, 300));

    MoveTo({450, 450});  // 150 right and 150 up
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 1.0f);
    const Vector2 offset = ScreenPos(*thumb) - ScreenPos(*base);
    EXPECT_NEAR(offset.Magnitude(), 100, 1e-3f);
    EXPECT_NEAR(std::atan2(offset.y, offset.x), engine::Mathf::PI / 4, 1e-4f);

    MoveTo({250, 340});  // inside the range: proportional
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 0.4f);
}

TEST_F(JoystickTest, TheFloatingStickJumpsToTheFingerAndReturnsOnRelease) {
    Down({200, 150});
    EXPECT_EQ(ScreenPos(*base), Vector2(200, 150));
    EXPECT_EQ(ScreenPos(*thumb), Vector2(200, 150));
    MoveTo({200, 100});
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), -0.5f);
    Up({200, 100});
    EXPECT_EQ(Controls::GetAxis("Vertical"), 0);
    EXPECT_EQ(ScreenPos(*base), Vector2(300, 300));
    EXPECT_EQ(ScreenPos(*thumb), Vector2(300, 300));
}

TEST_F(JoystickTest, OnlyTheChosenAxisIsRegisteredAndTheCurveShapesIt) {
    stick->SetEnabled(false);
    EXPECT_FALSE(engine::VirtualInput::AxisExists("Horizontal"));
    stick->axesToUse = AxisOption::OnlyHorizontal;
    stick->InputModefaer = engine::AnimationCurve::Linear(0, 0, 1, 0.5f);
    stick->SetEnabled(true);
    EXPECT_TRUE(engine::VirtualInput::AxisExists("Horizontal"));
    EXPECT_FALSE(engine::VirtualInput::AxisExists("Vertical"));
    Down({300, 300});
    MoveTo({200, 500});
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal"), -0.5f);  // full left through a half curve
    EXPECT_EQ(ScreenPos(*thumb), Vector2(200, 300));           // the thumb keeps the base's height
}

TEST_F(JoystickTest, AStaticStickComputesAtOnceOnPress) {
    stick->StaticPosition = true;
    Down({350, 300});
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(ScreenPos(*base), Vector2(300, 300));
}

TEST_F(JoystickTest, DebugLinesOnlyWithTheGameDebugSwitch) {
    stick->DebugLog = true;
    Down({300, 300});
    MoveTo({350, 300});
    EXPECT_FALSE(engine::Log::Contains("0.500 -> 0.500"));
    GameManager::ShowDebugs = true;
    MoveTo({375, 300});
    GameManager::ShowDebugs = false;
    EXPECT_TRUE(engine::Log::Contains("75.000"));
    EXPECT_TRUE(engine::Log::Contains("0.750 -> 0.750"));
}

}  // namespace

namespace {

// A key held through a switch of panels keeps moving the player: the stick of the panel shown
// takes the name over with its value, and a stick no finger holds gives nothing back when hidden.
// One held by a finger does: the finger's input ends with its panel.
TEST_F(JoystickTest, AKeyHeldThroughAPanelSwitchKeepsItsValueAFingerDoesNot) {
    engine::VirtualInput::SetAxis("Vertical", 1);  // W, as the key map writes it
    world().HoldActivation();
    auto* other = Element("OtherStick", {1200, 300}, {500, 500})->gameObject().AddComponent<Joystick>();
    other->SetEnabled(false);
    world().ReleaseActivation();
    other->SetEnabled(true);  // the new panel's stick first, then the old one goes
    stick->SetEnabled(false);
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 1.0f);

    stick->SetEnabled(true);
    other->SetEnabled(false);
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 1.0f);
    Down({300, 300});
    MoveTo({300, 350});
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 0.5f);
    other->SetEnabled(true);
    stick->SetEnabled(false);  // hidden under the finger
    ASSERT_TRUE(engine::VirtualInput::AxisExists("Vertical"));
    EXPECT_FLOAT_EQ(engine::VirtualInput::GetAxis("Vertical"), 0.0f) << "the new stick does not walk on for the finger";
}

}  // namespace
