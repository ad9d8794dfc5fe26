/*
 * Presses an aim button with one finger and checks that the press holds Aim and Fire and also
 * hands the look axes from the wide touch pad to the button's own joystick pad. Both pads write
 * the same two axis names, so the tests follow which pad is enabled: the touch pad before the
 * press and after the release, the aim pad in between. A second fixture starts a switcher without
 * its partners to check what it logs.
 */
#include "controls/LookControlsSwitcher.h"

#include "controls/Controls.h"
#include "engine/core/Log.h"
#include "tests/controls/HudFixture.h"

namespace {
using controls_test::Vector2;

class LookControlsSwitcherTest : public controls_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The switcher looks for its partners when it starts, so the whole tree is put together
        // first. The aim pad must be off by then, leaving the look pad alone on the shared axes.
        world().HoldActivation();
        panel = Element("Panel", {960, 540}, {1920, 1080}, nullptr, false);
        auto* look = Element("LookPad", {-200, 0}, {800, 1000}, &panel->transform());
        lookPad = look->gameObject().AddComponent<TouchPad>();
        lookPad->HorizontalAxisName = "Horizontal_R";
        lookPad->VerticalAxisName = "Vertical_R";
        button = Element("AimButton", {700, -300}, {200, 200}, &panel->transform());
        auto* base = Element("Base", {0, 0}, {200, 200}, &button->transform(), false);
        auto* thumb = Element("Thumb", {0, 0}, {80, 80}, &button->transform(), false);
        aimPad = button->gameObject().AddComponent<JoyPad>();
        aimPad->Base = base;
        aimPad->Thumb = thumb;
        aimPad->HorizontalAxisName = "Horizontal_R";
        aimPad->VerticalAxisName = "Vertical_R";
        aimPad->SetEnabled(false);
        button->gameObject().AddComponent<ButtonHandler>();
        switcher = button->gameObject().AddComponent<LookControlsSwitcher>();
        world().ReleaseActivation();
        Frames(1);
    }
    Vector2 ButtonCentre() const { return ScreenPos(*button); }

    engine::RectTransform* panel = nullptr;
    engine::RectTransform* button = nullptr;
    TouchPad* lookPad = nullptr;
    JoyPad* aimPad = nullptr;
    LookControlsSwitcher* switcher = nullptr;
};

TEST_F(LookControlsSwitcherTest, HoldingAimsAndFiresWithTheSameFinger) {
    ASSERT_EQ(switcher->TouchPad.Get(), lookPad);  // found below the parent
    ASSERT_EQ(switcher->JoyPad.Get(), aimPad);
    const Vector2 at = ButtonCentre();
    Down(at);
    EXPECT_TRUE(Controls::GetButton("Aim"));
    EXPECT_TRUE(Controls::GetButton("Fire"));
    EXPECT_FALSE(lookPad->Enabled());
    EXPECT_TRUE(aimPad->Enabled());
    // The pad was enabled under a finger already down. It must be dragging without a second press,
    // or the finger would have to lift before it could aim.
    EXPECT_TRUE(aimPad->dragging);
    MoveTo(at + Vector2(0, 40));
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical_R"), 1.0f);  // the aim pad follows the finger
    Up(at + Vector2(0, 40));
    EXPECT_FALSE(Controls::GetButton("Aim"));
    EXPECT_FALSE(Controls::GetButton("Fire"));
    EXPECT_TRUE(Controls::GetButtonUp("Fire"));
    EXPECT_TRUE(lookPad->Enabled());
    EXPECT_FALSE(aimPad->Enabled());
    EXPECT_EQ(Controls::GetAxis("Vertical_R"), 0);
    EXPECT_TRUE(engine::VirtualInput::AxisExists("Vertical_R"));  // the look pad has it back
}

// No Up is sent here: the finger is still down when its panel goes, so hiding has to release both
// buttons or they would stay held.
TEST_F(LookControlsSwitcherTest, HidingThePanelMidPressReleasesTheButtons) {
    Down(ButtonCentre());
    ASSERT_TRUE(Controls::GetButton("Fire"));
    panel->gameObject().SetActive(false);
    Frames(1);
    EXPECT_FALSE(Controls::GetButton("Aim"));
    EXPECT_FALSE(Controls::GetButton("Fire"));
}

class LookControlsSwitcherSetUpTest : public controls_test::HudTest {};

TEST_F(LookControlsSwitcherSetUpTest, MissingPartsAreLoggedAndSwitchItOff) {
    auto* lone = Element("Lone", {100, 100}, {100, 100});
    // Activation is not held, so the component starts inside AddComponent and its errors can be
    // read without running a frame.
    auto* switcher = lone->gameObject().AddComponent<LookControlsSwitcher>();
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Can't find TouchPad"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Can't find JoyPad"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Can't find ButtonHandler"));
    EXPECT_FALSE(switcher->Enabled());
    Down({100, 100});
    EXPECT_FALSE(Controls::GetButton("Aim"));
}

}  // namespace
