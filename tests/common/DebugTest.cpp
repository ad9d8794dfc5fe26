#include "common/Debug.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/WorldFixture.h"

namespace {

class DebugTest : public testing_support::WorldTest {};

TEST_F(DebugTest, MissingObjectsAreIgnored) {
    camera::Debug::SetActive(nullptr, true);
    camera::Debug::SetActiveRecursively(nullptr, false);
    camera::Debug::EnableCollider(nullptr, false);
    camera::Debug::Destroy(nullptr);
    EXPECT_FALSE(camera::Debug::IsActive(nullptr));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(DebugTest, ActiveFlagsOfTheObjectAndBelow) {
    engine::GameObject* root = engine::GameObject::Create("root");
    engine::GameObject* child = engine::GameObject::Create("child", &root->transform());
    engine::GameObject* grandChild = engine::GameObject::Create("grandChild", &child->transform());
    camera::Debug::SetActive(root, false);
    EXPECT_FALSE(camera::Debug::IsActive(root));
    EXPECT_TRUE(camera::Debug::IsActive(child));  // its own flag, not the hierarchy's
    camera::Debug::SetActiveRecursively(root, false);
    EXPECT_FALSE(child->ActiveSelf());
    EXPECT_FALSE(grandChild->ActiveSelf());
    camera::Debug::SetActiveRecursively(root, true);
    EXPECT_TRUE(grandChild->ActiveInHierarchy());
}

TEST_F(DebugTest, EnableColliderSwitchesEveryColliderBelow) {
    engine::GameObject* root = engine::GameObject::Create("root");
    auto* a = root->AddComponent<engine::BoxCollider>();
    auto* b = engine::GameObject::Create("child", &root->transform())->AddComponent<engine::BoxCollider>();
    camera::Debug::EnableCollider(root, false);
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(b->Enabled());
}

TEST_F(DebugTest, AssertLogsOnlyWhenTheConditionFails) {
    camera::Debug::Assert(true, "fine");
    EXPECT_FALSE(engine::Log::Contains("Assert!"));
    camera::Debug::Assert(false, "camera lost its target");
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Assert! camera lost its target"));
}

}  // namespace
