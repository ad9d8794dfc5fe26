/*
 * Guards two things other code relies on: a stamp that differs after each transform change but not
 * after a read, and a table that maps layer names to fixed indices. The stamp is one value for all
 * transforms, so each check compares it with a copy taken just before the change.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class TransformChangeStampTest : public testing_support::WorldTest {};

// Engine areas skip their per-object pose checks while the stamp stands still.
TEST_F(TransformChangeStampTest, EveryChangeMovesTheStampAndReadsDoNot) {
    auto* parent = GameObject::Create("Parent");
    auto* child = GameObject::Create("Child", &parent->transform());
    uint64_t s = Transform::ChangeStamp();
    (void)child->transform().Position();
    // Working out a world pose on demand must not count as a change, or readers would keep waking
    // each other.
    EXPECT_EQ(Transform::ChangeStamp(), s);
    parent->transform().SetPosition({1, 0, 0});
    EXPECT_NE(Transform::ChangeStamp(), s);
    s = Transform::ChangeStamp();
    // A second change before anything reads the pose still counts.
    parent->transform().SetPosition({2, 0, 0});
    EXPECT_NE(Transform::ChangeStamp(), s);
    s = Transform::ChangeStamp();
    // A new parent counts as a change even though no position was written.
    child->transform().SetParent(nullptr);
    EXPECT_NE(Transform::ChangeStamp(), s);
}

TEST_F(TransformChangeStampTest, TheLayerTableKeepsTheIndicesTheGameUsesByNumber) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Terrain"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("SmallDynamic"), 12);
    EXPECT_EQ(LayerMask::NameToLayer("MiniMap"), 21);
    // For these names the index itself is free; they only have to resolve to one that is not
    // negative.
    for (const char* name : {"Water", "Character", "BigDynamic", "SimpleStaticObject", "ComplexStaticObject", "CollisionSensor",
                             "TrafficPseudoObstacles", "AmbiantSound"})
        EXPECT_GE(LayerMask::NameToLayer(name), 0) << name;
}

}  // namespace
