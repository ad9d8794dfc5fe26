/*
 * Checks that InputButton turns presses of a named virtual button into clicks of the Button beside
 * it, by counting clicks while VirtualInput is driven by hand.
 */
#include "controls/InputButton.h"

#include <gtest/gtest.h>

#include "controls/Controls.h"
#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

namespace {

class InputButtonTest : public testing_support::WorldTest {};

TEST_F(InputButtonTest, ClicksOnceEachTimeTheVirtualButtonGoesDown) {
    engine::GameObject* go = engine::CreateUIObject("JumpButton");
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    go->AddComponent<InputButton>()->InputButtonName = "Jump";
    EXPECT_FALSE(Controls::GetButton("Jump"));  // nothing registered it yet
    // Frames without a press must not click.
    Frames(2);
    EXPECT_EQ(clicks, 0);
    engine::VirtualInput::SetButtonDown("Jump");
    Frames(3);
    EXPECT_EQ(clicks, 1);  // held is not a new press
    engine::VirtualInput::SetButtonUp("Jump");
    // The release gets a frame of its own, so the following press is seen as a new one.
    Frames(1);
    engine::VirtualInput::SetButtonDown("Jump");
    Frames(1);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
