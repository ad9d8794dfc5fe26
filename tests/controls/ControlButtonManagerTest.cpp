/*
 * Checks how ControlButtonManager supplies the "Vertical" axis that Controls reads, from being
 * enabled to being disabled. No frame is run in these tests, so registration, writes and removal
 * have to take effect at once.
 */
#include "controls/ControlButtonManager.h"

#include <gtest/gtest.h>

#include "controls/Controls.h"
#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "tests/support/WorldFixture.h"

namespace {

class ControlButtonManagerTest : public testing_support::WorldTest {};

TEST_F(ControlButtonManagerTest, ThePedalAxisExistsOnlyWhileEnabled) {
    auto* pedals = engine::GameObject::Create("Pedals")->AddComponent<ControlButtonManager>();
    EXPECT_TRUE(engine::VirtualInput::AxisExists("Vertical"));
    pedals->SetAxis(1);
    EXPECT_EQ(Controls::GetAxis("Vertical"), 1);
    // HUD button events reach it by name.
    pedals->gameObject().SendMessage("SetAxis", -1.0f);
    EXPECT_EQ(Controls::GetAxis("Vertical"), -1);
    pedals->SetEnabled(false);
    EXPECT_FALSE(engine::VirtualInput::AxisExists("Vertical"));
    // With the axis gone, the read gives 0 and not the last written -1.
    EXPECT_EQ(Controls::GetAxis("Vertical"), 0);
    pedals->SetAxis(1);  // disabled: writes nowhere
    EXPECT_EQ(Controls::GetAxis("Vertical"), 0);
}

TEST_F(ControlButtonManagerTest, TheShownPanelsWidgetTakesTheNameOver) {
    auto* hidden = engine::GameObject::Create("Old")->AddComponent<ControlButtonManager>();
    // Both components use the same axis name, and the one created later becomes its holder, so its
    // 0.5 is what Controls returns.
    auto* shown = engine::GameObject::Create("New")->AddComponent<ControlButtonManager>();
    shown->SetAxis(0.5f);
    EXPECT_EQ(Controls::GetAxis("Vertical"), 0.5f);
    hidden->SetEnabled(false);  // does not take the name from the one that holds it now
    EXPECT_EQ(Controls::GetAxis("Vertical"), 0.5f);
}

}  // namespace
