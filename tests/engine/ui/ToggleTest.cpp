/*
 * Checks toggles alone and in a group, using taps on the test canvas and direct calls to the
 * setters. Turning on one member of a group switches the others off, and each real change reaches
 * that toggle's listeners while the switch is still under way. A frame must run after a group is
 * built, since that is when it picks its first member.
 */
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using engine::Toggle;
using engine::ToggleGroup;

class ToggleTest : public ui_test::UiTest {
protected:
    // The centres used are 100 apart and the boxes 50 wide, so a tap at (400, 300) can only hit
    // the toggle placed at x 0.
    Toggle* MakeToggle(const char* name, float x, ToggleGroup* group = nullptr) {
        auto* t = Box(name, {x, 0}, {50, 50})->gameObject().AddComponent<Toggle>();
        t->SetGroup(group);
        return t;
    }
};

TEST_F(ToggleTest, ClickFlipsAndShowsTheCheckMark) {
    Toggle* t = MakeToggle("sound", 0);
    auto* check = Box("check", {0, 0}, {20, 20}, &t->transform())->gameObject().GetComponent<engine::Image>();
    // The check mark covers the toggle's centre, so it must not catch the taps meant for the
    // toggle's own image.
    check->SetRaycastTarget(false);
    t->SetCheckGraphic(check);
    std::vector<bool> heard;
    t->OnValueChanged().AddListener([&](bool on) { heard.push_back(on); });
    EXPECT_FLOAT_EQ(check->RendererAlpha(), 0);
    Tap({400, 300});
    EXPECT_TRUE(t->IsOn());
    EXPECT_FLOAT_EQ(check->RendererAlpha(), 1);
    Tap({400, 300});
    t->SetIsOnWithoutNotify(true);
    // Two taps give true and false; the later silent change to true adds nothing.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, AGroupKeepsExactlyOneOn) {
    auto* group = canvasObject->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("a", -100, group);
    Toggle* b = MakeToggle("b", 0, group);
    Toggle* c = MakeToggle("c", 100, group);
    Frames(1);  // the group's start turns the first member on
    EXPECT_TRUE(a->IsOn());

    Tap({400, 300});
    EXPECT_FALSE(a->IsOn());
    EXPECT_TRUE(b->IsOn());
    b->SetIsOn(false);  // the last one on cannot be switched off
    EXPECT_TRUE(b->IsOn());

    group->SetAllowSwitchOff(true);
    b->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    c->SetIsOn(true);
    group->SetAllTogglesOff();
    EXPECT_TRUE(group->ActiveToggles().empty());

    c->SetIsOn(true);
    c->gameObject().SetActive(false);  // a disabled toggle leaves the group
    // c left the group while on, so switching a on no longer reaches it, and only a and b are
    // still members.
    a->SetIsOn(true);
    EXPECT_TRUE(c->IsOn());
    EXPECT_EQ(group->Toggles().size(), 2u);
}

TEST_F(ToggleTest, AListenerMayDestroyAnotherMemberWhileTheGroupSwitches) {
    auto* group = canvasObject->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("a", -100, group);
    Toggle* b = MakeToggle("b", 0, group);
    Toggle* c = MakeToggle("c", 100, group);
    Frames(1);
    // Switching b on turns a off, and a's listener then removes c in the middle of the group's own
    // pass over its members.
    a->OnValueChanged().AddListener([&](bool on) {
        if (!on) engine::DestroyImmediate(&c->gameObject());
    });
    b->SetIsOn(true);
    EXPECT_FALSE(a->IsOn());
    EXPECT_TRUE(b->IsOn());
    EXPECT_EQ(group->Toggles().size(), 2u);
}

}  // namespace
