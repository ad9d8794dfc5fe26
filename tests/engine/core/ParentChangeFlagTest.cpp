/*
 * Checks the flag a transform keeps about its last parent change: false when SetParent or
 * Instantiate placed it relative to the new parent, true when the world placement was kept or
 * there is no parent.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace {

class ParentChangeFlagTest : public testing_support::WorldTest {};

TEST_F(ParentChangeFlagTest, TheTransformRemembersHowItsLastParentChangePlacedIt) {
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child");
    child->transform().SetParent(&parent->transform(), false);
    EXPECT_FALSE(child->transform().ParentChangeKeptWorld());
    child->transform().SetParent(nullptr);
    EXPECT_TRUE(child->transform().ParentChangeKeptWorld());

    // The source's own flag is true by now, so a copy that merely took it over would fail here.
    EXPECT_FALSE(engine::Instantiate(*child, &parent->transform())->transform().ParentChangeKeptWorld());
    EXPECT_TRUE(engine::Instantiate(*child, &parent->transform(), true)->transform().ParentChangeKeptWorld());
    EXPECT_TRUE(engine::Instantiate(*child)->transform().ParentChangeKeptWorld());
}

}  // namespace
