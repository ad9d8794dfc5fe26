/*
 * Presses a ButtonHandler with fixture touches and reads the outcome back through Controls, under
 * the name given to the component.
 */
#include "controls/ButtonHandler.h"

#include "controls/Controls.h"
#include "tests/controls/HudFixture.h"

namespace {

class ButtonHandlerTest : public controls_test::HudTest {};

TEST_F(ButtonHandlerTest, HoldsItsButtonWhileTheFingerIsOnIt) {
    auto* rt = Element("JumpButton", {200, 200}, {100, 100});
    rt->gameObject().AddComponent<ButtonHandler>()->Name = "Jump";
    Frames(1);
    Down({200, 200});
    EXPECT_TRUE(Controls::GetButtonDown("Jump"));
    // GetButtonDown is true only for the frame of the press, so later frames are needed to tell it
    // from GetButton.
    Frames(2);
    EXPECT_TRUE(Controls::GetButton("Jump"));
    EXPECT_FALSE(Controls::GetButtonDown("Jump"));
    Up({200, 200});
    EXPECT_FALSE(Controls::GetButton("Jump"));
    EXPECT_TRUE(Controls::GetButtonUp("Jump"));
}

TEST_F(ButtonHandlerTest, AButtonHiddenWhileHeldLetsGo) {
    auto* rt = Element("FireButton", {200, 200}, {100, 100});
    rt->gameObject().AddComponent<ButtonHandler>()->Name = "Fire";
    Frames(1);
    Down({200, 200});
    ASSERT_TRUE(Controls::GetButton("Fire"));
    // No finger is lifted and no frame runs, so the release has to happen during deactivation
    // itself.
    rt->gameObject().SetActive(false);
    EXPECT_FALSE(Controls::GetButton("Fire"));
}

}  // namespace
